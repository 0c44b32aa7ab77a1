// The checkout: the total, a one-second pause, then the thank-you line.
#pragma once

#include "app/controls.h"

namespace shoeshop::order {

void cmdCalculate_Click(Controls &c);

} // namespace shoeshop::order
