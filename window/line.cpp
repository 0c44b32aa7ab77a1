#include "window/line.h"

#include "window/units.h"

#include <QPainter>

#include <cmath>

namespace shoeshop {

namespace {

// Round caps and antialiasing reach half a pen width and a pixel beyond the end points.
QRect boxOf(QPointF a, QPointF b, int penWidth)
{
    const qreal margin = penWidth / 2.0 + 1.0;
    return QRectF(a, b).normalized().adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

} // namespace

Line::Line(const layout::ControlSpec &spec, QWidget *parent)
    : QWidget(parent), spec_(spec), x1_(spec.line.x1), y1_(spec.line.y1), x2_(spec.line.x2),
      y2_(spec.line.y2)
{
    setObjectName(layout::objectName(spec));
    // Drawn controls take no input; the window's own events go past them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPointF pivot = toPixels(x1_, y1_);
    const QPointF tip = toPixels(x2_, y2_);
    const qreal length = std::hypot(tip.x() - pivot.x(), tip.y() - pivot.y());
    const QPointF reach(length, length);
    setGeometry(boxOf(pivot - reach, pivot + reach, spec.borderWidth));
}

QRect Line::bounds() const
{
    return boxOf(toPixels(x1_, y1_), toPixels(x2_, y2_), spec_.borderWidth);
}

void Line::setX2(float x)
{
    moveTip(x, y2_);
}

void Line::setY2(float y)
{
    moveTip(x2_, y);
}

void Line::moveTip(float x, float y)
{
    if (x == x2_ && y == y2_)
        return;
    const QRect was = bounds();
    x2_ = x;
    y2_ = y;
    const QRect now = bounds();
    if (!geometry().contains(now))
        setGeometry(geometry() | now); // a line longer than the first: never on the clock
    // Where the line was is cleared, where it is now is drawn.
    update((was | now).translated(-pos()));
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.translate(-pos()); // the end points are the window's
    QPen pen(color(), spec_.borderWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawLine(toPixels(x1_, y1_), toPixels(x2_, y2_));
}

} // namespace shoeshop
