// What a screen reader learns of the window. The labels that the surface paints have no widget,
// so the surface presents them as static-text children with their current text and visibility;
// the total and the thank-you line sit in a notification, which screen readers read out when it
// shows. The window's buttons and frames get interfaces of their own, so that an assistive
// tool's action does what a click does and a control hidden under another is not offered as
// showing.
#pragma once

class QObject;
class QAccessibleInterface;
class QString;
class QWidget;

namespace shoeshop {

class Label;
class Surface;

// The factory installed by prepareApplication(): the window's surface gets an interface that
// lists its information-bearing labels after its child widgets; the window's option buttons,
// check boxes, push buttons and frames get theirs.
QAccessibleInterface *accessibleWindowFactory(const QString &className, QObject *object);

// Whether an opaque sibling stacked above `widget`, or above one of its ancestors, hides all of it.
bool isWhollyCovered(const QWidget *widget);

// The interface through which a screen reader reads `label`, or null when it presents none.
QAccessibleInterface *accessibleLabel(Surface *surface, const Label *label);

} // namespace shoeshop
