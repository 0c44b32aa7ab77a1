#include "window/shape.h"

#include "window/units.h"

#include <QPainter>

#include <algorithm>

namespace shoeshop {

Shape::Shape(const layout::ControlSpec &spec, QWidget *parent)
    : QWidget(parent), spec_(spec), back_(spec.back)
{
    setObjectName(layout::objectName(spec));
    // A pixel more all round than the shape: at a fractional scale its edge falls inside a device
    // pixel that the widget's own rectangle would leave out, and the edge's antialiased part with
    // it.
    setGeometry(toPixels(spec.rect).marginsAdded(QMargins(1, 1, 1, 1)));
    // Drawn controls take no input; the window's own events go past them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setBackColor(Color colour)
{
    if (back_ == colour)
        return;
    back_ = colour;
    Q_EMIT backColorChanged();
}

// The fill is the palette's window colour, which setColors() makes the back colour, and the
// border its window text colour.
void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The border lies inside the rectangle, as wide as the border width says.
    const qreal half = spec_.borderWidth / 2.0;
    const QRect shape = rect().marginsRemoved(QMargins(1, 1, 1, 1));
    const QRectF edge = QRectF(shape).adjusted(half, half, -half, -half);
    QPen pen(borderColor(), spec_.borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(spec_.opaque ? palette().window() : Qt::NoBrush);
    if (spec_.outline == layout::Outline::Rectangle) {
        painter.drawRect(edge);
    } else {
        const qreal radius = std::min(shape.width(), shape.height()) / 8.0;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawRoundedRect(edge, radius, radius);
    }
}

} // namespace shoeshop
