#include "window/controls.h"

#include <QScrollBar>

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

// How Fusion, the window's style, draws the edges of a list, its scroll bars and a frame: in
// shades it works out from the control's window and button colours, which it is given so that
// they show, or in a picture of its own.
namespace fusion {

// The colour `top`, `alpha` of 255 opaque, drawn over `under`, rounded as Qt's raster engine
// rounds each part.
QColor over(const QColor &top, int alpha, const QColor &under)
{
    const auto div255 = [](int x) { return (x + (x >> 8) + 0x80) >> 8; };
    const auto mix = [&](int a, int b) { return div255(a * alpha) + div255(b * (255 - alpha)); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()),
                  mix(top.blue(), under.blue()));
}

QColor outline(const QColor &window)
{
    return window.darker(140);
}

// A scroll area's frame.
QColor frame(const QColor &window)
{
    return outline(window).lighter(108);
}

// What a scroll bar's handle and buttons are filled with, from their lighter end to this.
QColor face(const QColor &button)
{
    QColor face = button.lighter(100 + std::max(1, (180 - qGray(button.rgb())) / 6));
    face.setHsv(face.hue(), int(face.saturation() * 0.75), face.value());
    return face;
}

// Where a scroll bar's handle runs, between the outer tenths, as painted: eight bits a channel.
QColor groove(const QColor &button)
{
    return QColor(face(button).darker(105).rgb());
}

// The faintest edge of a scroll bar against its groove: its outline, two thirds opaque, lies on
// the groove round the handle, and on a button's lighter end where it parts it from the groove.
QColor scrollBarEdge(const QColor &window, const QColor &button)
{
    const QColor edges[] = {over(outline(window), 180, groove(button)),
                            over(outline(window), 180, face(button).lighter(108))};
    const QColor behind = groove(button);
    return contrast(edges[0], behind) < contrast(edges[1], behind) ? edges[0] : edges[1];
}

// A frame is a picture: an edge of a grey a fifth opaque round a panel a shade darker than the
// frame, both on the frame.
QColor groupBoxEdge(const QColor &window)
{
    return over(QColor(0x75, 0x75, 0x75), 0x32, window);
}

QColor groupBoxPanel(const QColor &window)
{
    return over(Qt::black, 3, window);
}

} // namespace fusion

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
        // What a frame holds takes its colours. Its edge, drawn over Fusion's faint one
        // (EdgeStyle), is a shade of that which shows on the frame and on the panel inside it.
        const Color back = layout::control(frame->objectName()).back;
        const QPalette theme = around(*frame);
        const QColor face = toQColor(back, theme);
        const QColor edge =
            shadeReaching(fusion::groupBoxEdge(face), fusion::groupBoxPanel(face), GraphicContrast);
        setRoles(*frame, {{R::Window, face},
                          {R::WindowText, textColorOn(back, R::WindowText, theme)},
                          {R::Dark, shadeReaching(edge, face, GraphicContrast)}});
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
    // The list's frame, drawn in its dark colour (EdgeStyle), is a shade of Fusion's own that
    // shows on the window around it.
    const QColor window = theme.color(R::Active, R::Window);
    setRoles(list, {{R::Dark, shadeReaching(fusion::frame(window), window, GraphicContrast)}});
    // Its scroll bars' edges, which lie on their groove, take the window colour from which Fusion
    // works out a shade of it that shows there. On a groove of a middling dark grey no shade of
    // the outline, two thirds opaque, stands out enough: there the groove takes the nearest shade
    // of the button colour on which one does.
    const auto barWindow = [&](const QColor &button) {
        return nearestShade(window, [&](const QColor &shade) {
            return contrast(fusion::scrollBarEdge(shade, button), fusion::groove(button)) >=
                   GraphicContrast;
        });
    };
    const QColor themeButton = theme.color(R::Active, R::Button);
    const QColor button = nearestShade(themeButton, [&](const QColor &shade) {
                              return barWindow(shade).has_value();
                          }).value_or(themeButton);
    for (QScrollBar *bar : {list.verticalScrollBar(), list.horizontalScrollBar()})
        setRoles(*bar, {{R::Window, barWindow(button).value_or(window)}, {R::Button, button}});
}

} // namespace shoeshop
