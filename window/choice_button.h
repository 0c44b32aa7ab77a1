// Option buttons and check boxes that take a click anywhere in their rectangle, as the window's
// table draws it, and nowhere outside: Qt's own react only on the indicator and the caption's
// text, so a click beside a short caption did nothing. Their boxes are drawn with an edge in the
// caption's colour: the style's own thin grey ring or dark square hardly showed on the panel.
#pragma once

#include <QCheckBox>
#include <QProxyStyle>
#include <QRadioButton>

namespace shoeshop {

// The application's style, with the edge of a check box or an option button drawn over in the
// text colour, which stands out on the panel as the caption does.
class ChoiceStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

class OptionButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit OptionButton(const QString &text, QWidget *parent = nullptr);

protected:
    bool hitButton(const QPoint &pos) const override;
};

class CheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit CheckBox(const QString &text, QWidget *parent = nullptr);

protected:
    bool hitButton(const QPoint &pos) const override;
};

} // namespace shoeshop
