#include "order/reset_exit.h"

namespace shoeshop::order {

} // namespace shoeshop::order
