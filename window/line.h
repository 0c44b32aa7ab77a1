// A line between two end points that may fall between pixels: the clock's hands. The widget
// stays where it is, as large as every line from its first end point no longer than the one it
// starts with: Qt takes a widget that moves for one that nothing covers, and painted the hands
// under the picture each second.
#pragma once

#include "window/layout.h"

#include <QWidget>

namespace shoeshop {

class Line : public QWidget
{
    Q_OBJECT

public:
    Line(const layout::ControlSpec &spec, QWidget *parent);

    const layout::ControlSpec &spec() const { return spec_; }

    float x1() const { return x1_; }
    float y1() const { return y1_; }
    float x2() const { return x2_; }
    float y2() const { return y2_; }
    void setX2(float x);
    void setY2(float y);
    // What the line is drawn in: the table's colour, or a shade of it that shows on a theme's
    // colour (setColors() works it out).
    QColor color() const { return palette().color(QPalette::WindowText); }
    // What drawing the line touches, in the window.
    QRect bounds() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void moveTip(float x, float y);

    const layout::ControlSpec &spec_;
    float x1_, y1_, x2_, y2_; // twips, in the window
};

} // namespace shoeshop
