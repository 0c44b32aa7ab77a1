// Colours are the window's 32-bit values: 0x00BBGGRR for a plain colour, or the top bit set
// plus an index for one of the desktop theme's system colours.
#pragma once

#include <QColor>
#include <QPalette>
#include <QtGlobal>

namespace shoeshop {

using Colour = quint32;

namespace Colours {
inline constexpr Colour Yellow = 0x0000FFFF;
inline constexpr Colour Red = 0x000000FF;
inline constexpr Colour Blue = 0x00FF0000;
inline constexpr Colour Highlight = 0x8000000D;
inline constexpr Colour ButtonFace = 0x8000000F;
} // namespace Colours

// System colours resolve through the palette at paint time, so they follow the desktop's theme.
QColor toQColor(Colour colour, const QPalette &palette);

} // namespace shoeshop
