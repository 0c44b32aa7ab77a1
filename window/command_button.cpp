#include "window/command_button.h"

#include "window/window_style.h"

#include <QPainter>

#include <algorithm>

namespace shoeshop {

namespace {

// The face and its two-ring bevel, drawn in whole device pixels: at a fractional scale a
// one-pixel line in the widget's own units falls between device pixels, and a sliver of the
// face showed outside the dark edge on the right and at the bottom.
void paintFaceAndBevel(QPainter &painter, const QRect &rect, const QPalette &palette,
                       const QColor &face, bool sunken)
{
    const QTransform toDevice = painter.deviceTransform();
    // The rectangle the face covers on the device, its edges where the fill rounds them to.
    const QRectF mapped = toDevice.mapRect(QRectF(rect));
    const QRect device(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                       QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
    const int ring = std::max(1, qRound(toDevice.m11()));

    painter.save();
    painter.setTransform(toDevice.inverted(), true);
    painter.fillRect(device, face);

    // Light above and left when raised, dark when pressed; a second, darker ring inside the
    // bottom and right when raised.
    const QColor light = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Shadow);
    const QColor &topLeft = sunken ? shadow : light;
    const QColor &bottomRight = sunken ? light : shadow;
    const auto edges = [&](const QRect &r, const QColor *upper, const QColor &lower) {
        if (upper) {
            painter.fillRect(QRect(r.left(), r.top(), r.width() - ring, ring), *upper);
            painter.fillRect(QRect(r.left(), r.top(), ring, r.height() - ring), *upper);
        }
        painter.fillRect(QRect(r.left(), r.bottom() - ring + 1, r.width(), ring), lower);
        painter.fillRect(QRect(r.right() - ring + 1, r.top(), ring, r.height()), lower);
    };
    edges(device, &topLeft, bottomRight);
    if (!sunken)
        edges(device.adjusted(ring, ring, -ring, -ring), nullptr, palette.color(QPalette::Dark));
    painter.restore();
}

} // namespace

void CommandButton::setBackColor(Color colour)
{
    if (back_ == colour)
        return;
    back_ = colour;
    Q_EMIT backColorChanged();
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);

    const bool sunken = isDown() || isChecked();
    const QColor face = palette().color(QPalette::Button);
    const QRect r = rect();
    paintFaceAndBevel(painter, r, palette(), face, sunken);

    QRect textRect = r.adjusted(3, 3, -3, -3);
    if (sunken)
        textRect.translate(1, 1);
    const QColor ink = textColor();
    painter.setPen(ink);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, text());

    // The style's focus frame is drawn in nearly the highlight face's own colour and tints a red
    // face: a dotted rectangle in black or white stands out on any face.
    if (hasFocus()) {
        QPen pen(strongestOn(face), WindowStyle::FocusMarkWidth, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal inset = 4 + WindowStyle::FocusMarkWidth / 2.0;
        painter.drawRect(QRectF(r).adjusted(inset, inset, -inset, -inset));
    }
}

} // namespace shoeshop
