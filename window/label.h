// A label: a QLabel with an opaque back colour, its caption centred at the top and broken into
// lines where it is too narrow or holds CR LF.
#pragma once

#include "window/color.h"
#include "window/layout.h"

#include <QLabel>

namespace shoeshop {

class Label : public QLabel
{
    Q_OBJECT

public:
    Label(const layout::ControlSpec &spec, QWidget *parent);

    const layout::ControlSpec &spec() const { return spec_; }

    void setBackColor(Color colour);
    Color backColor() const { return back_; }
    // What the caption is drawn in, on the back colour (setColors() works it out).
    QColor textColor() const { return palette().color(QPalette::WindowText); }

    void setCaption(const QString &caption);
    const QString &caption() const { return caption_; }

    // Paints the label's rectangle of the window on the screen before returning, whether the
    // label shows or not, and with it whatever else waits to be painted, the controls just shown
    // among it: the checkout calls it before the window stands still for its pause, so that the
    // total and its frame are seen then.
    void refresh();

Q_SIGNALS:
    void backColorChanged();

private:
    const layout::ControlSpec &spec_;
    Color back_;
    QString caption_; // as set, CR LF and all; the text shown breaks the line at it
};

} // namespace shoeshop
