// The clock's tick: once a second, the date-and-time line and the three hands.
#pragma once

#include "window/controls.h"

#include <QDateTime>

namespace shoeshop::clock {

// Sets lblTime and the hands' tips for that moment, whether the clock shows or not.
void Timer1_Timer(Controls &c, const QDateTime &now);
// The tick that the timer raises: one reading of the system clock, then the timer kept in step
// with the clock's seconds; nominal is the interval the timer was declared with.
void Timer1_Timer(Controls &c, int nominal);

// Ticks come a few milliseconds after the system clock's second turns over, so that the second
// hand neither skips nor repeats a second. Given how far into its second the clock is once a tick
// has run, this is the interval for the timer to run with from now: the nominal one while the
// ticks keep in step, else the way back to just after the next second.
int nextTickInterval(int msIntoSecond, int nominal);

} // namespace shoeshop::clock
