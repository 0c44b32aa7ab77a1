// Colours are the window's 32-bit values: 0x00BBGGRR for a plain colour, or the top bit set
// plus an index for one of the desktop theme's system colours.
#pragma once

#include <QColor>
#include <QPalette>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace shoeshop {

using Color = quint32;

namespace Colors {
inline constexpr Color Yellow = 0x0000FFFF;
inline constexpr Color Red = 0x000000FF;
inline constexpr Color Blue = 0x00FF0000;
inline constexpr Color Highlight = 0x8000000D;
inline constexpr Color ButtonFace = 0x8000000F;

// What the order marks its steps with: the backdrop of the step that waits (or the brand list
// itself) and that step's prompt; a finished step goes back to the button face.
inline constexpr Color StepWaiting = Yellow;
inline constexpr Color PromptWaiting = Red;
inline constexpr Color StepFinished = ButtonFace;
// Behind the push buttons from the size step on.
inline constexpr Color ButtonsBackdrop = Yellow;
} // namespace Colors

// System colours resolve through the palette at paint time, so they follow the desktop's theme.
QColor toQColor(Color colour, const QPalette &palette);

inline constexpr bool isSystemColor(Color colour)
{
    return (colour & 0x80000000u) != 0;
}

// The contrast of two colours as WCAG 2 defines it: 1 for none, 21 for black on white.
double contrast(const QColor &a, const QColor &b);

// Black or white, whichever stands out more on `back`: at least 4.58:1 on any colour.
QColor strongestOn(const QColor &back);

// Text on a plain back colour is black, as the default light desktop draws it, whatever the
// theme: a dark theme's light text on yellow cannot be read. Text on a system colour takes the
// theme's colour for `role`, or where that falls short of 4.5:1 against it (light text on the
// highlight colour), black or white, whichever reads better.
QColor textColorOn(Color back, QPalette::ColorRole role, const QPalette &palette);

// What a graphic needs against what lies behind it to be seen: a hand, a border, an edge.
inline constexpr double GraphicContrast = 3.0;

// The shade of `colour` nearest to it, lighter or darker with its hue and saturation kept, that is
// `good`: `colour` itself where it is already, none where no shade is.
std::optional<QColor> nearestShade(const QColor &colour,
                                   const std::function<bool(const QColor &)> &good);

// The shade of `colour` nearest to it that stands out at `ratio` against `back`; `colour` itself
// where it does already; where no shade reaches, the one that stands out most.
QColor shadeReaching(const QColor &colour, const QColor &back, double ratio);

// A graphic drawn on a back colour, as texts are (textColorOn): as the window's table gives it on
// a plain back colour, chosen with it; on a system colour, which the theme sets, its shade that
// reaches GraphicContrast where it falls short.
QColor graphicColorOn(Color back, const QColor &graphic, const QPalette &palette);

} // namespace shoeshop
