// Option buttons and check boxes that take a click anywhere in their rectangle, as the window's
// table draws it, and nowhere outside: Qt's own react only on the indicator and the caption's
// text, so a click beside a short caption did nothing.
#pragma once

#include <QCheckBox>
#include <QRadioButton>

namespace shoeshop {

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
