#include "window/command_button.h"

#include <QPainter>

namespace shoeshop {

void CommandButton::setBackColor(Colour colour)
{
    back_ = colour;
    update();
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);

    const QRect r = rect();
    const bool sunken = isDown() || isChecked();
    const QColor face = toQColor(back_, palette());
    painter.fillRect(r, face);

    // A two-pixel bevel: light above and left when raised, dark when pressed.
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor shadow = palette().color(QPalette::Shadow);
    const QColor &topLeft = sunken ? shadow : light;
    const QColor &bottomRight = sunken ? light : shadow;
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    if (!sunken) {
        painter.setPen(dark);
        painter.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() - QPoint(1, 1));
        painter.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() - QPoint(1, 1));
    }

    QRect textRect = r.adjusted(3, 3, -3, -3);
    if (sunken)
        textRect.translate(1, 1);
    const QColor ink = textColour();
    painter.setPen(ink);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, text());

    // The style's focus frame is drawn in nearly the highlight face's own colour and tints a red
    // face: a dotted rectangle in black or white stands out on any face.
    if (hasFocus()) {
        QPen pen(strongestOn(face), FocusMarkWidth, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal inset = 4 + FocusMarkWidth / 2.0;
        painter.drawRect(QRectF(r).adjusted(inset, inset, -inset, -inset));
    }
}

QColor CommandButton::textColour() const
{
    return textColourOn(back_, QPalette::ButtonText, palette());
}

} // namespace shoeshop
