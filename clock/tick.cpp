#include "clock/tick.h"

namespace shoeshop::clock {

void Timer1_Timer(Controls &, const QDateTime &)
{
}

void Timer1_Timer(Controls &c)
{
    Timer1_Timer(c, QDateTime::currentDateTime());
}

} // namespace shoeshop::clock
