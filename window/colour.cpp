/*
 * Turns a 32-bit window colour into a QColor: a system index picks a palette role, read from the
 * active group, and a plain value is split into bytes.
 */
#include "window/colour.h"

namespace shoeshop {

namespace {

QPalette::ColorRole systemRole(quint32 index)
{
    switch (index) {
    case 5: // window background
        return QPalette::Base;
    case 8: // window text
        return QPalette::Text;
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 18:
        return QPalette::ButtonText;
    case 15:
    default:
        return QPalette::Button;
    }
}

} // namespace

QColor toQColor(Colour colour, const QPalette &palette)
{
    if (colour & 0x80000000u)
        return palette.color(QPalette::Active, systemRole(colour & 0x00FFFFFFu));
    // Red is the low byte: 0x0000FFFF gives 255, 255, 0.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace shoeshop
