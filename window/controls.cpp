#include "window/controls.h"

namespace shoeshop {

namespace {

// Sets the roles given on the control's own palette: what a theme set there stays, and what it
// inherits keeps following the theme.
void setRoles(QWidget &control, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> roles)
{
    QPalette palette = control.palette();
    for (const auto &[role, colour] : roles)
        palette.setColor(role, colour); // in every group: inactive and disabled look the same
    control.setPalette(palette);
}

// The theme's colours, as what the control lies on is drawn: its own palette holds the colours
// set here, which must not feed their own next working out.
QPalette around(const QWidget &control)
{
    return control.parentWidget()->palette();
}

// What a shape's inside shows: its own fill where that is opaque, else the window beneath it.
Color faceOf(const Shape &shape)
{
    return shape.spec().opaque ? shape.backColor() : layout::WindowBack;
}

} // namespace

void setColors(Controls &c)
{
    using R = QPalette;
    setRoles(*c.frmMain, {{R::Window, toQColor(layout::WindowBack, c.frmMain->palette())}});

    for (Label *label : {c.lblBrand, c.lblSize, c.lblTotalCost, c.lblGreeting, c.lblTime}) {
        const QPalette theme = around(*label);
        setRoles(*label, {{R::Window, toQColor(label->backColor(), theme)},
                          {R::WindowText, textColorOn(label->backColor(), R::ButtonText, theme)}});
    }
    // A border lies on the shape's face, and the clock's hands on the clock's.
    for (Shape *shape : {c.Shape1, c.Shape2, c.Shape3, c.Shape4, c.Shape5, c.Shape6, c.Shape7,
                         c.Shape8, c.Shape9, c.Shape10}) {
        const QPalette theme = around(*shape);
        const QColor border = toQColor(shape->spec().border, theme);
        setRoles(*shape, {{R::Window, toQColor(shape->backColor(), theme)},
                          {R::WindowText, graphicColorOn(faceOf(*shape), border, theme)}});
    }
    for (Line *hand : {c.LineHour, c.LineMinute, c.LineSecond}) {
        const QPalette theme = around(*hand);
        const QColor colour = toQColor(hand->spec().border, theme);
        setRoles(*hand, {{R::WindowText, graphicColorOn(faceOf(*c.Shape8), colour, theme)}});
    }
    for (CommandButton *button : {c.cmdReorder, c.cmdCalculate, c.cmdClear, c.cmdExit}) {
        const QPalette theme = around(*button);
        setRoles(*button,
                 {{R::Button, toQColor(button->backColor(), theme)},
                  {R::ButtonText, textColorOn(button->backColor(), R::ButtonText, theme)}});
    }
    for (QGroupBox *frame : {c.frmSize, c.frmAdultStyles, c.frmQuantity, c.frmChildStyles}) {
        // What a frame holds takes its colours.
        const Color back = layout::control(frame->objectName()).back;
        const QPalette theme = around(*frame);
        setRoles(*frame, {{R::Window, toQColor(back, theme)},
                          {R::WindowText, textColorOn(back, R::WindowText, theme)}});
    }

    // The chosen brand is highlighted alike whether or not the list has the focus or the window
    // is active: desktops whose inactive highlight is the button face (Windows, KDE) made it
    // vanish from a list on the button face once the customer moved on.
    BrandList &list = *c.lstBrands;
    const QPalette theme = around(list);
    const QColor highlight = theme.color(R::Active, R::Highlight);
    // Its viewport too, where the rows are drawn, as a theme may set a palette there as well.
    for (QWidget *drawn : {static_cast<QWidget *>(&list), list.viewport()}) {
        setRoles(*drawn,
                 {{R::Base, toQColor(list.backColor(), theme)},
                  {R::Text, textColorOn(list.backColor(), R::Text, theme)},
                  {R::Highlight, highlight},
                  {R::HighlightedText, textColorOn(Colors::Highlight, R::HighlightedText, theme)}});
    }
}

} // namespace shoeshop
