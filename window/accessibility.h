// What a screen reader learns of the window beyond what Qt's own interfaces tell: the window's
// labels, frames and list come from Qt, and these fill the gaps where a tool's action would not
// do what a click does or a control hidden under another would be offered as showing.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace shoeshop {

struct Controls;

// What the window's controls tell assistive tools beyond their own text: the list says its prompt,
// the picture what it shows, and each prompt which control it names (and that control which
// label names it).
void describeForAssistiveTools(Controls &c);

// The factory installed by prepareApplication(), for the controls of the program's window:
// option buttons, check boxes and push buttons, frames, the brand list and its rows, and the
// checkout's notification. A dialog's controls keep Qt's own interfaces.
QAccessibleInterface *accessibleWindowFactory(const QString &className, QObject *object);

} // namespace shoeshop
