// The window as data: every control with its kind, container, rectangle in twips, caption,
// colours, font, stacking and tab position. The window's widgets are built from this table and
// nowhere else is geometry placed by hand.
#pragma once

#include "window/color.h"
#include "window/units.h"

#include <QFont>
#include <QString>
#include <QStringView>

#include <span>

namespace shoeshop::layout {

enum class Kind {
    CommandButton,
    ListBox,
    Frame,
    OptionButton,
    CheckBox,
    Label,
    Shape,
    Line,
    Image,
    Timer,
};

// Every font of the window is the same rounded bold face; they differ in size and underline.
enum class FontRole {
    Window,         // 12 pt
    Bold1125,       // 11.25 pt
    Underlined12,   // 12 pt underlined
    Underlined1125, // 11.25 pt underlined
};

enum class Outline { Rectangle, RoundedRectangle };

inline constexpr int NoIndex = -1;
inline constexpr int NoTab = -1;

struct LineEnds
{
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
};

struct ControlSpec
{
    QStringView name = {};
    int index = NoIndex; // member of a control array
    Kind kind = Kind::Label;
    QStringView container = {}; // the frame that holds the control; empty for the window
    TwipsRect rect = {};        // relative to the container
    LineEnds line = {};         // lines only
    QStringView caption = {};
    Color back = Colors::ButtonFace;
    FontRole font = FontRole::Window;
    int stack =
        0; // 1 is the top of its layer: the child-window controls, a frame's, or the drawn ones
    int tab = NoTab;
    // Shapes and lines
    Color border = Colors::Blue;
    int borderWidth = 0; // pixels
    Outline outline = Outline::Rectangle;
    bool opaque = false;
    int interval = 0; // timers, milliseconds
};

// The window itself.
inline constexpr QStringView WindowCaption = u"   WELCOME TO THE TARVELLINO ATHLETIC SHOE SHOP     "
                                             u"                                          "
                                             u"[UPDATED: 01.28.06]";
inline constexpr int ClientWidth = 10995; // twips
inline constexpr int ClientHeight = 7485; // twips
inline constexpr Color WindowBack = Colors::ButtonFace;
inline constexpr QStringView FontFace = u"Arial Rounded MT Bold";

// Point sizes in device-independent pixels (twips are defined at 96 dots per inch), so that
// text keeps its proportion to the twip geometry whatever the screen's logical DPI.
inline constexpr int pixelSize(FontRole role)
{
    return role == FontRole::Window || role == FontRole::Underlined12 ? 16 : 15;
}
inline constexpr bool underlined(FontRole role)
{
    return role == FontRole::Underlined12 || role == FontRole::Underlined1125;
}

// The window's face at the role's size; a missing face is substituted (prepareApplication()).
QFont windowFont(FontRole role);

std::span<const ControlSpec> controls();

// The control of that name and index; the table holds it or the program is wrong.
const ControlSpec &control(QStringView name, int index = NoIndex);

// A control's rectangle on the window, in pixels, wherever its frame puts it: where a person
// clicks it, as a test or a benchmark does from outside the program.
QRect onWindow(QStringView name, int index = NoIndex);

// The name a control's widget carries, and tests find it by: its own name, with the index in
// brackets for a member of an array ("optSize[1]").
QString objectName(const ControlSpec &spec);

} // namespace shoeshop::layout
