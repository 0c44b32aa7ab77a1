#include "order/checkout.h"

#include <chrono>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace shoeshop::order {

namespace {

void Sleep(quint32 milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Sleeper sleeper = &Sleep;

} // namespace

Sleeper replaceSleeperForTesting(Sleeper replacement)
{
    return std::exchange(sleeper, replacement);
}

// Each refresh paints at once, and with it whatever else waits to be painted, so the total is on
// the screen while the window stands still.
void cmdCalculate_Click(Controls &c)
{
    c.Shape5->setVisible(true);
    c.lblTotalCost->setVisible(true);
    c.lblTotalCost->refresh();
    c.lblTotalCost->setCaption(u"YOUR PURCHASE TODAY TOTALS: "_s + u"\r\n"_s + u"$300.00"_s);
    c.lblGreeting->refresh();
    sleeper(1000);
    c.lblGreeting->setCaption(u"THANKS VERY MUCH FOR SHOPPING WITH US!"_s);
    c.Shape9->setVisible(true);
    c.lblGreeting->setVisible(true);
}

} // namespace shoeshop::order
