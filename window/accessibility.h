// What a screen reader learns of the window. Child widgets speak for themselves through Qt; the
// labels that the surface paints have no widget, so the surface presents them as static-text
// children with their current text and visibility.
#pragma once

class QObject;
class QAccessibleInterface;
class QString;

namespace shoeshop {

class Label;
class Surface;

// The factory installed by prepareApplication(): the window's surface gets an interface that
// lists its information-bearing labels after its child widgets.
QAccessibleInterface *accessibleSurfaceFactory(const QString &className, QObject *object);

// Tells assistive tools that a surface label changed its text or was shown or hidden.
void notifyLabelChanged(Surface *surface, const Label *label, bool textChanged);

} // namespace shoeshop
