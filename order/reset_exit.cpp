#include "order/reset_exit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace shoeshop::order {

using namespace Colors;

namespace {

// Leaving through the event loop would still deliver what is queued behind the click, a tick
// included; ending the process leaves nothing to run. The window goes with the connection.
[[noreturn]] void endProcessAtOnce()
{
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

ProgramEnd programEnd = &endProcessAtOnce;

// The fourteen settings both resets begin with: the later steps, the checkout and the backdrops.
void hideTheOrder(Controls &c)
{
    c.frmSize->setVisible(false);
    c.frmAdultStyles->setVisible(false);
    c.frmChildStyles->setVisible(false);
    c.frmQuantity->setVisible(false);
    c.cmdCalculate->setVisible(false);
    c.cmdReorder->setVisible(false);
    c.Shape2->setVisible(false);
    c.Shape3->setVisible(false);
    c.Shape4->setVisible(false);
    c.Shape5->setVisible(false);
    c.Shape6->setVisible(false);
    c.lblTotalCost->setVisible(false);
    c.Shape9->setVisible(false);
    c.lblGreeting->setVisible(false);
}

} // namespace

void endProgram()
{
    programEnd();
}

ProgramEnd replaceProgramEndForTesting(ProgramEnd end)
{
    return std::exchange(programEnd, end);
}

// Choices, ticks, texts and the clock stay as they are; only the brand list turns yellow again.
void cmdReorder_Click(Controls &c)
{
    hideTheOrder(c);
    c.lstBrands->setBackColor(StepWaiting);
    c.Image1->setVisible(true);
    c.lblSize->setVisible(false);
    c.Shape10->setVisible(false);
}

void cmdClear_Click(Controls &c)
{
    hideTheOrder(c);
    c.Image1->setVisible(true);
    c.lblSize->setVisible(false);
    c.Shape10->setVisible(false);
    c.lstBrands->setBackColor(StepWaiting);
    c.lstBrands->setFocus();
}

void cmdExit_Click(Controls &)
{
    endProgram();
}

} // namespace shoeshop::order
