/*
 * Gives option buttons and check boxes one shared proxy style and a click area as large as the
 * widget. Each constructor installs the style from choiceStyle(); when an indicator is painted,
 * the base style draws it first and drawPrimitive strokes the outline on top.
 */
#include "window/choice_button.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

namespace shoeshop {

namespace {

// One style for every choice, made from the application's style when the first is built.
QStyle *choiceStyle()
{
    // The guarded pointer turns null when the application object deletes the style, so a later
    // call builds a new one.
    static QPointer<ChoiceStyle> style;
    if (!style) {
        // A proxy style owns its base, so it gets a fresh instance by name, not the application's
        // own object.
        style = new ChoiceStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void ChoiceStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return;

    // Over the edge the style has just drawn, in the same place, one pixel wide.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(option->palette.color(QPalette::WindowText));
    painter->setBrush(Qt::NoBrush);
    const QRect r = option->rect;
    if (element == PE_IndicatorCheckBox) {
        // The half-pixel shift centres the pen on whole pixels: 13 pixels wide, the outline runs
        // from 0.5 to 12.5 and stays sharp under antialiasing.
        painter->translate(0.5, 0.5);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        // An even width counts as the next odd one: 13 gives radius 5.5, 14 gives 6.5.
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
