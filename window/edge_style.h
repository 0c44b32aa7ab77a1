// The style of the brand list and the frames: the application's own, with their edges drawn over
// in each control's dark colour, which setColors() makes stand out on what lies behind it. Fusion
// draws the list's frame in a grey from the window colour and a frame's edge as a faint picture
// of its own, and at a fractional scale its one-pixel lines fall between device pixels: at 125%
// the list's top edge was clipped away, and the frames' edges blurred.
#pragma once

#include <QProxyStyle>

namespace shoeshop {

class EdgeStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

// One for the list and the frames, made from the application's style when first asked.
QStyle *edgeStyle();

} // namespace shoeshop
