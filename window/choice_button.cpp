#include "window/choice_button.h"

namespace shoeshop {

bool OptionButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

} // namespace shoeshop
