// The window's one style: the application's, with what the window needs drawn from the
// rectangles, metrics and palette roles Qt hands it. Every edge a person must see, the list's
// frame, its scroll bars' groove, handle and buttons and the frames', is a ring of whole device
// pixels, as wide on each side, in the control's dark colour, which setColors() makes stand out
// at 3:1 on what lies behind it; the choices' boxes and rings are drawn in their caption's
// colour; the list's current row shows a plain focus mark while the list has the focus. Fusion's
// own edges are faint greys worked out inside it, and at a fractional scale its one-pixel lines
// fall between device pixels.
#pragma once

#include <QProxyStyle>

namespace shoeshop {

class WindowStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Over a fresh instance of the application's style.
    WindowStyle();

    // Gives `window` and everything in it this style, owned by the window: the dialogs the
    // program shows keep the application's.
    static void useOn(QWidget &window);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;

    // Device pixels wide of every edge and focus mark at the painter's scale: one at 1x.
    static int ringWidth(const QPainter &painter);
    static constexpr int FocusMarkWidth = 2; // pixels, the push buttons' and the list's
};

} // namespace shoeshop
