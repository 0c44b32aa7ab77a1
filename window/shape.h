// A shape: a rectangle or rounded rectangle with a border drawn inside its rectangle, filled with
// its back colour or left open to what lies beneath. Qt has no widget that draws one.
#pragma once

#include "window/color.h"
#include "window/layout.h"

#include <QWidget>

namespace shoeshop {

class Shape : public QWidget
{
    Q_OBJECT

public:
    Shape(const layout::ControlSpec &spec, QWidget *parent);

    const layout::ControlSpec &spec() const { return spec_; }

    void setBackColor(Color colour);
    Color backColor() const { return back_; }
    // What the border is drawn in: the table's colour, or a shade of it that shows on a theme's
    // colour (setColors() works it out).
    QColor borderColor() const { return palette().color(QPalette::WindowText); }

Q_SIGNALS:
    void backColorChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const layout::ControlSpec &spec_;
    Color back_;
};

} // namespace shoeshop
