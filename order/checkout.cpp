#include "order/checkout.h"

namespace shoeshop::order {

} // namespace shoeshop::order
