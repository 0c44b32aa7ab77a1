#include "window/edge_style.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace shoeshop {

namespace {

// A line a pixel wide along the inside of `rect`, on the device pixels the rectangle's fill
// would cover, as wide as a pixel is there; the corner pixels left out where `cut`.
void drawRing(QPainter &painter, const QRectF &rect, const QColor &colour, bool cut)
{
    const QTransform toDevice = painter.deviceTransform();
    const QRectF mapped = toDevice.mapRect(rect);
    const QRect device(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                       QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
    const int ring = std::max(1, qRound(toDevice.m11()));
    const int corner = cut ? ring : 0;

    painter.save();
    painter.setTransform(toDevice.inverted(), true);
    const int across = device.width() - 2 * corner;
    const int down = device.height() - 2 * corner;
    painter.fillRect(QRect(device.left() + corner, device.top(), across, ring), colour);
    painter.fillRect(QRect(device.left() + corner, device.bottom() - ring + 1, across, ring),
                     colour);
    painter.fillRect(QRect(device.left(), device.top() + corner, ring, down), colour);
    painter.fillRect(QRect(device.right() - ring + 1, device.top() + corner, ring, down), colour);
    painter.restore();
}

} // namespace

QStyle *edgeStyle()
{
    static QPointer<EdgeStyle> style;
    if (!style) {
        style = new EdgeStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

void EdgeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const
{
    const QColor edge = option->palette.color(QPalette::Dark);
    if (element == PE_Frame) {
        // In place of Fusion's line round the outermost pixels.
        drawRing(*painter, option->rect, edge, false);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_FrameGroupBox) {
        // Fusion's picture's edge starts 3 pixels below the title and runs along the frame's
        // last pixels on the right and at the bottom, a pixel inside them on the left and at the
        // top, its corners cut.
        const int title = std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                   option->fontMetrics.height());
        drawRing(*painter, QRectF(option->rect).adjusted(1, title + 3 + 1, 0, 0), edge, true);
    }
}

} // namespace shoeshop
