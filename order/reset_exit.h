// Back to the brand step for a new order, or the end of the program.
#pragma once

#include "app/controls.h"

namespace shoeshop::order {

void cmdReorder_Click(Controls &c);
void cmdClear_Click(Controls &c);
void cmdExit_Click(Controls &c);

} // namespace shoeshop::order
