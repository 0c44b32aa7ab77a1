#include "window/choice_button.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace shoeshop {

QStyle *choiceStyle()
{
    static QPointer<ChoiceStyle> style;
    if (!style) {
        style = new ChoiceStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

void ChoiceStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_FrameGroupBox) {
        // Fusion's frame is a picture whose edge, a grey a fifth opaque, starts 3 pixels below
        // the title and runs along the frame's last pixels on the right and at the bottom, a
        // pixel inside them on the left and at the top, its corners cut.
        const int title = std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                   option->fontMetrics.height());
        const QRectF edge = QRectF(option->rect).adjusted(1.5, title + 3 + 1.5, -0.5, -0.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(option->palette.color(QPalette::Dark));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(edge, 1, 1);
        painter->restore();
        return;
    }
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return;

    // Over the edge the style has just drawn, in the same place, one pixel wide.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(option->palette.color(QPalette::WindowText));
    painter->setBrush(Qt::NoBrush);
    const QRect r = option->rect;
    if (element == PE_IndicatorCheckBox) {
        painter->translate(0.5, 0.5);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        const qreal radius = (r.width() + (r.width() + 1) % 2) / 2.0 - 1;
        painter->drawEllipse(QPointF(r.center() + QPoint(1, 1)), radius, radius);
    }
    painter->restore();
}

OptionButton::OptionButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    setStyle(choiceStyle());
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setStyle(choiceStyle());
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

} // namespace shoeshop
