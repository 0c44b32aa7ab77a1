/*
 * Both hit tests accept any point in the widget's own rectangle, so blank space beside the caption
 * counts as the button.
 */
#include "window/choice_button.h"

namespace shoeshop {

OptionButton::OptionButton(const QString &text, QWidget *parent) : QRadioButton(text, parent) {}

bool OptionButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

bool CheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

} // namespace shoeshop
