// A push button in graphical style: its face is a flat fill of its back colour (red means red),
// with the usual raised or sunken edge around it. The styles' own buttons shade the face.
#pragma once

#include "window/color.h"

#include <QPushButton>

namespace shoeshop {

class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

    void setBackColor(Color colour);
    Color backColor() const { return back_; }
    // What the caption is drawn in, on the face (setColors() works it out).
    QColor textColor() const { return palette().color(QPalette::ButtonText); }

Q_SIGNALS:
    void backColorChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Color back_ = Colors::ButtonFace;
};

} // namespace shoeshop
