// The clock's tick: once a second, the date-and-time line and the three hands.
#pragma once

#include "app/controls.h"

#include <QDateTime>

namespace shoeshop::clock {

// Sets lblTime and the hands' tips for that moment.
void Timer1_Timer(Controls &c, const QDateTime &now);
// The tick that the timer raises: one reading of the system clock.
void Timer1_Timer(Controls &c);

} // namespace shoeshop::clock
