#include "window/window_style.h"

#include "window/color.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtMath>

#include <algorithm>

namespace shoeshop {

namespace {

constexpr int TitleGap = 1; // pixels between a frame's title and the edge below it

// The device pixels that `rect` covers as Qt rounds a widget's rectangle to them: at a
// fractional scale a line a pixel in from a widget's edge would fall between two device pixels.
QRect devicePixelsOf(const QPainter &painter, const QRectF &rect)
{
    const QRectF mapped = painter.deviceTransform().mapRect(rect);
    return QRect(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                 QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
}

// Runs `draw` with the painter in device pixels.
template <typename Draw> void inDevicePixels(QPainter &painter, Draw draw)
{
    painter.save();
    painter.setTransform(painter.deviceTransform().inverted(), true);
    draw();
    painter.restore();
}

// A ring `width` device pixels wide along the inside of `device`, its corner pixels left out
// where `cut` so that a frame's corners look rounded.
void fillRing(QPainter &painter, const QRect &device, int width, const QColor &colour, bool cut)
{
    const int corner = cut ? width : 0;
    const int across = device.width() - 2 * corner;
    const int down = device.height() - 2 * corner;
    painter.fillRect(QRect(device.left() + corner, device.top(), across, width), colour);
    painter.fillRect(QRect(device.left() + corner, device.bottom() - width + 1, across, width),
                     colour);
    painter.fillRect(QRect(device.left(), device.top() + corner, width, down), colour);
    painter.fillRect(QRect(device.right() - width + 1, device.top() + corner, width, down), colour);
}

void drawRing(QPainter &painter, const QRectF &rect, const QColor &colour, bool cut = false)
{
    const QRect device = devicePixelsOf(painter, rect);
    const int width = WindowStyle::ringWidth(painter);
    inDevicePixels(painter, [&] { fillRing(painter, device, width, colour, cut); });
}

// An arrow in the middle of a scroll bar's button, turned `degrees` from pointing up.
void drawArrow(QPainter &painter, const QRect &button, int degrees, const QColor &colour)
{
    const qreal half = std::min(button.width(), button.height()) / 4.0; // of its base
    const QPointF up[] = {{-half, half / 2}, {half, half / 2}, {0, -half / 2}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(QRectF(button).center());
    painter.rotate(degrees);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(up, 3);
    painter.restore();
}

// A scroll bar, inside the list's frame: its groove in the bar's window colour, parted from the
// rows by an edge; its buttons in its button colour, each parted from the groove by an edge; its
// handle in its light colour, a ring's width inside its place so that its edge always lies on
// the groove, never doubled against the list's frame or a button's.
void drawScrollBar(const QStyle &style, const QStyleOptionSlider &bar, QPainter &painter,
                   const QWidget *widget)
{
    const QPalette &palette = bar.palette;
    const QColor edge = palette.color(QPalette::Dark);
    const bool across = bar.orientation == Qt::Horizontal;
    const int ring = WindowStyle::ringWidth(painter);
    const auto device = [&](QStyle::SubControl sc) {
        return devicePixelsOf(painter,
                              style.subControlRect(QStyle::CC_ScrollBar, &bar, sc, widget));
    };
    const auto fill = [&](QStyle::SubControl sc, QPalette::ColorRole face) {
        const bool pressed = (bar.activeSubControls & sc) && (bar.state & QStyle::State_Sunken);
        return palette.color(pressed ? QPalette::Mid : face);
    };
    const QRect whole = devicePixelsOf(painter, bar.rect);
    const QRect subLine = device(QStyle::SC_ScrollBarSubLine);
    const QRect addLine = device(QStyle::SC_ScrollBarAddLine);
    const QRect slider = device(QStyle::SC_ScrollBarSlider);

    inDevicePixels(painter, [&] {
        painter.fillRect(whole, palette.color(QPalette::Window));
        if (bar.subControls & QStyle::SC_ScrollBarSubLine) {
            painter.fillRect(subLine, fill(QStyle::SC_ScrollBarSubLine, QPalette::Button));
            painter.fillRect(
                across ? QRect(subLine.right() - ring + 1, subLine.top(), ring, subLine.height())
                       : QRect(subLine.left(), subLine.bottom() - ring + 1, subLine.width(), ring),
                edge);
        }
        if (bar.subControls & QStyle::SC_ScrollBarAddLine) {
            painter.fillRect(addLine, fill(QStyle::SC_ScrollBarAddLine, QPalette::Button));
            painter.fillRect(across ? QRect(addLine.left(), addLine.top(), ring, addLine.height())
                                    : QRect(addLine.left(), addLine.top(), addLine.width(), ring),
                             edge);
        }
        if ((bar.subControls & QStyle::SC_ScrollBarSlider) && bar.minimum != bar.maximum) {
            const QRect handle = slider.adjusted(ring, ring, -ring, -ring);
            painter.fillRect(handle, fill(QStyle::SC_ScrollBarSlider, QPalette::Light));
            fillRing(painter, handle, ring, edge, false);
        }
        // Where the bar meets the rows.
        painter.fillRect(across ? QRect(whole.left(), whole.top(), whole.width(), ring)
                                : QRect(whole.left(), whole.top(), ring, whole.height()),
                         edge);
    });
    const QColor arrow = palette.color(QPalette::ButtonText);
    const auto logical = [&](QStyle::SubControl sc) {
        return style.subControlRect(QStyle::CC_ScrollBar, &bar, sc, widget);
    };
    if (bar.subControls & QStyle::SC_ScrollBarSubLine)
        drawArrow(painter, logical(QStyle::SC_ScrollBarSubLine), across ? 270 : 0, arrow);
    if (bar.subControls & QStyle::SC_ScrollBarAddLine)
        drawArrow(painter, logical(QStyle::SC_ScrollBarAddLine), across ? 90 : 180, arrow);
}

// A check box's square or an option button's ring, in the caption's colour on the box's base,
// with its tick or dot when on; in device pixels, so that the edge's outermost parts fill whole
// ones.
void drawChoice(QPainter &painter, const QStyleOption &option, bool radio)
{
    const QColor edge = option.palette.color(QPalette::WindowText);
    const QColor mark = option.palette.color(QPalette::Text);
    const QColor base = option.palette.color(option.state & QStyle::State_Sunken ? QPalette::Button
                                                                                 : QPalette::Base);
    const bool on = option.state & QStyle::State_On;
    const QRect device = devicePixelsOf(painter, option.rect);
    const int width = WindowStyle::ringWidth(painter);
    const int size = std::min(device.width(), device.height());
    const QRectF box(device.left() + (device.width() - size) / 2,
                     device.top() + (device.height() - size) / 2, size, size);
    inDevicePixels(painter, [&] {
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (radio) {
            const qreal half = width / 2.0;
            painter.setPen(QPen(edge, width));
            painter.setBrush(base);
            painter.drawEllipse(box.adjusted(half, half, -half, -half));
            if (on) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(mark);
                painter.drawEllipse(box.center(), size / 4.0, size / 4.0);
            }
            return;
        }
        painter.fillRect(box, base);
        fillRing(painter, box.toRect(), width, edge, false);
        if (on) {
            const QRectF inside = box.adjusted(width, width, -width, -width);
            const qreal w = inside.width();
            QPen pen(mark, std::max<qreal>(width, w / 6.0));
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            const QPointF at = inside.topLeft();
            const QPointF tick[] = {at + QPointF(w * 0.22, w * 0.52),
                                    at + QPointF(w * 0.42, w * 0.74),
                                    at + QPointF(w * 0.78, w * 0.26)};
            painter.drawPolyline(tick, 3);
        }
    });
}

} // namespace

WindowStyle::WindowStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void WindowStyle::useOn(QWidget &window)
{
    auto *style = new WindowStyle;
    style->setParent(&window);
    window.setStyle(style);
    for (QWidget *widget : window.findChildren<QWidget *>())
        widget->setStyle(style);
}

// The most whole device pixels that a pixel covers: a ring that wide always fits in a frame a
// pixel wide, which the list's rows lie just inside of.
int WindowStyle::ringWidth(const QPainter &painter)
{
    constexpr qreal slack = 1.0 / 64; // what the scale's arithmetic may leave of a whole pixel
    return std::max(1, qFloor(painter.deviceTransform().m11() + slack));
}

void WindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_Frame: // the list's
        drawRing(*painter, option->rect, option->palette.color(QPalette::Dark));
        return;
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
        drawChoice(*painter, *option, element == PE_IndicatorRadioButton);
        return;
    case PE_FrameFocusRect: {
        // In black or white, whichever stands out on what it lies on, as plainly as the push
        // buttons' mark: on the list's current row whenever the list has the focus (it has it
        // from the start, before any key), on a choice once the keyboard has moved the focus.
        const bool row = qobject_cast<const QAbstractItemView *>(widget);
        if (!row && !(option->state & State_KeyboardFocusChange))
            return;
        // A row lies on the list's base, or on the highlight once chosen.
        const QColor back =
            option->palette.color(!row                             ? QPalette::Window
                                  : option->state & State_Selected ? QPalette::Highlight
                                                                   : QPalette::Base);
        // A choice's mark lies close round its caption: a thinner line keeps clear of the
        // letters.
        const int width = row ? FocusMarkWidth : 1;
        painter->save();
        painter->setPen(QPen(strongestOn(back), width, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        const qreal inset = width / 2.0;
        painter->drawRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset));
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void WindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            drawScrollBar(*this, *bar, *painter, widget);
            return;
        }
    }
    if (control == CC_GroupBox) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            // The title as the style draws it, then the edge: from just below the title to the
            // frame's own edges, its corners cut.
            QStyleOptionGroupBox title = *box;
            title.subControls &= ~SC_GroupBoxFrame;
            QProxyStyle::drawComplexControl(control, &title, painter, widget);
            if (box->subControls & SC_GroupBoxFrame) {
                const QRect label = subControlRect(control, box, SC_GroupBoxLabel, widget);
                QRectF edge = box->rect;
                edge.setTop(label.bottom() + 1 + TitleGap);
                drawRing(*painter, edge, box->palette.color(QPalette::Dark), true);
            }
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace shoeshop
