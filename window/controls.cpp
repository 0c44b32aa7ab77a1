#include "window/controls.h"

#include <QScrollBar>

#include <algorithm>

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

// The shade of the theme's dark colour nearest to it that stands out at 3:1 on each of `backs`:
// the colour of an edge that lies on them.
QColor edgeOn(const QPalette &theme, std::initializer_list<QColor> backs)
{
    const auto showsOnEach = [&](const QColor &shade) {
        return std::all_of(backs.begin(), backs.end(), [&](const QColor &back) {
            return contrast(shade, back) >= GraphicContrast;
        });
    };
    const QColor dark = theme.color(QPalette::Active, QPalette::Dark);
    return nearestShade(dark, showsOnEach).value_or(strongestOn(*backs.begin()));
}

} // namespace

void setColors(Label &label)
{
    const QPalette theme = around(label);
    setRoles(label,
             {{QPalette::Window, toQColor(label.backColor(), theme)},
              {QPalette::WindowText, textColorOn(label.backColor(), QPalette::ButtonText, theme)}});
}

// A border lies on the shape's face.
void setColors(Shape &shape)
{
    const QPalette theme = around(shape);
    const QColor border = toQColor(shape.spec().border, theme);
    setRoles(shape, {{QPalette::Window, toQColor(shape.backColor(), theme)},
                     {QPalette::WindowText, graphicColorOn(faceOf(shape), border, theme)}});
}

void setColors(CommandButton &button)
{
    const QPalette theme = around(button);
    setRoles(button, {{QPalette::Button, toQColor(button.backColor(), theme)},
                      {QPalette::ButtonText,
                       textColorOn(button.backColor(), QPalette::ButtonText, theme)}});
}

void setColors(BrandList &list)
{
    using R = QPalette;
    // The chosen brand is highlighted alike whether or not the list has the focus or the window
    // is active: desktops whose inactive highlight is the button face (Windows, KDE) made it
    // vanish from a list on the button face once the customer moved on.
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

void setColors(Controls &c)
{
    using R = QPalette;
    setRoles(*c.frmMain, {{R::Window, toQColor(layout::WindowBack, c.frmMain->palette())}});

    for (Label *label : {c.lblBrand, c.lblSize, c.lblTotalCost, c.lblGreeting, c.lblTime})
        setColors(*label);
    for (Shape *shape : {c.Shape1, c.Shape2, c.Shape3, c.Shape4, c.Shape5, c.Shape6, c.Shape7,
                         c.Shape8, c.Shape9, c.Shape10})
        setColors(*shape);
    // The clock's hands lie on the clock's face.
    for (Line *hand : {c.LineHour, c.LineMinute, c.LineSecond}) {
        const QPalette theme = around(*hand);
        const QColor colour = toQColor(hand->spec().border, theme);
        setRoles(*hand, {{R::WindowText, graphicColorOn(faceOf(*c.Shape8), colour, theme)}});
    }
    for (CommandButton *button : {c.cmdReorder, c.cmdCalculate, c.cmdClear, c.cmdExit})
        setColors(*button);
    for (QGroupBox *frame : {c.frmSize, c.frmAdultStyles, c.frmQuantity, c.frmChildStyles}) {
        // What a frame holds takes its colours; its edge lies on its face.
        const Color back = layout::control(frame->objectName()).back;
        const QPalette theme = around(*frame);
        const QColor face = toQColor(back, theme);
        setRoles(*frame, {{R::Window, face},
                          {R::WindowText, textColorOn(back, R::WindowText, theme)},
                          {R::Dark, edgeOn(theme, {face})}});
    }

    BrandList &list = *c.lstBrands;
    setColors(list);
    // The list's frame lies on the window around it. Its scroll bars' groove takes the window's
    // colour and their buttons the button colour, and their edges lie on both; the handle takes
    // the theme's light colour.
    const QPalette theme = around(list);
    const QColor window = theme.color(R::Active, R::Window);
    const QColor button = theme.color(R::Active, R::Button);
    setRoles(list, {{R::Dark, edgeOn(theme, {window})}});
    const QColor barEdge = edgeOn(theme, {window, button});
    for (QScrollBar *bar : {list.verticalScrollBar(), list.horizontalScrollBar()})
        setRoles(*bar, {{R::Window, window}, {R::Button, button}, {R::Dark, barEdge}});
}

} // namespace shoeshop
