// The four steps of an order: each click reveals the next step and moves the yellow highlight.
#pragma once

#include "window/controls.h"

namespace shoeshop::order {

void lstBrands_Click(Controls &c);
void optSize_Click(Controls &c, qint16 index);
void chkAdult_Click(Controls &c, qint16 index);
void optAmount_Click(Controls &c, qint16 index);

} // namespace shoeshop::order
