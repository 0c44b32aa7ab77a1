/*
 * Carries an order forward through controls alone: a handler shows the next group, sets its own
 * backdrop to StepFinished and the next one to StepWaiting. No handler reads what was chosen or
 * checks earlier steps, so progress lives only in visibility and colours. The resets in
 * order/reset_exit.cpp hide the groups again.
 */
#include "order/order_steps.h"

namespace shoeshop::order {

using namespace Colors;

void lstBrands_Click(Controls &c)
{
    c.frmSize->setVisible(true);
    c.Shape2->setVisible(true);
    c.lblSize->setVisible(true);
    c.Shape10->setVisible(true);
    c.lblBrand->setBackColor(StepFinished);
    c.lblSize->setBackColor(PromptWaiting);
    c.Shape2->setBackColor(StepWaiting);
    c.cmdClear->setVisible(true);
    c.lstBrands->setBackColor(StepFinished);
}

// Both size groups lead to the same style step: the adult styles lie on top either way.
void optSize_Click(Controls &c, qint16)
{
    c.frmAdultStyles->setVisible(true);
    c.frmChildStyles->setVisible(true);
    c.Shape4->setVisible(true);
    // Both resets show Image1 again but leave the hands and lblTime visible, so each new order has
    // to hide it here.
    c.Image1->setVisible(false);
    c.LineHour->setVisible(true);
    c.LineMinute->setVisible(true);
    c.LineSecond->setVisible(true);
    c.lblTime->setVisible(true);
    c.Shape7->setVisible(true);
    c.Shape8->setVisible(true);
    c.lblSize->setBackColor(StepFinished);
    c.Shape2->setBackColor(StepFinished);
    c.Shape4->setBackColor(StepWaiting);
    c.Shape6->setVisible(true);
    c.Shape6->setBackColor(ButtonsBackdrop);
}

// A tick cleared counts as much as a tick made.
void chkAdult_Click(Controls &c, qint16)
{
    c.frmQuantity->setVisible(true);
    c.Shape3->setVisible(true);
    c.Shape3->setBackColor(StepWaiting);
    c.Shape4->setBackColor(StepFinished);
}

// The last step sets no backdrop to StepWaiting; the checkout buttons appear instead.
void optAmount_Click(Controls &c, qint16)
{
    c.cmdCalculate->setVisible(true);
    c.cmdReorder->setVisible(true);
    // Neither reset hides cmdExit or cmdClear, unlike the two buttons above.
    c.cmdExit->setVisible(true);
    c.cmdClear->setVisible(true);
    c.Shape3->setBackColor(StepFinished);
}

} // namespace shoeshop::order
