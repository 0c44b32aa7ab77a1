#include "order/order_steps.h"

namespace shoeshop::order {

} // namespace shoeshop::order
