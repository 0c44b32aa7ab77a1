// The checkout: the total, a one-second pause, then the thank-you line.
#pragma once

#include "window/controls.h"

namespace shoeshop::order {

void cmdCalculate_Click(Controls &c);

// The pause is a blocking wait on the UI thread: nothing is handled and no tick runs meanwhile.
using Sleeper = void (*)(quint32 milliseconds);
// Lets a test shorten or watch the pause; returns the wait it replaces. The program never calls
// it, so the pause is always one second.
Sleeper replaceSleeperForTesting(Sleeper sleeper);

} // namespace shoeshop::order
