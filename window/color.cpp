/*
 * Resolves the window's colour values to Qt colours and picks text and graphic colours that show
 * up on them. toQColor() handles both fixed colours and indexes into the palette. textColorOn()
 * and graphicColorOn() adapt only to system-coloured backs; both measure with contrast(), and
 * graphics go through shadeReaching() and nearestShade(), which change the lightness. Nothing is
 * cached, so results follow the palette passed in.
 */
#include "window/color.h"

#include <algorithm>
#include <cmath>

namespace shoeshop {

namespace {

// An index not listed falls back to the button face, as 15 does.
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

QColor toQColor(Color colour, const QPalette &palette)
{
    // The top bit marks an index held in the low 24 bits: 0x80000005 gives 5, the palette's Base.
    if (colour & 0x80000000u)
        return palette.color(QPalette::Active, systemRole(colour & 0x00FFFFFFu));
    // Red is the low byte: 0x00FF8000 becomes red 0, green 128, blue 255.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](float channel) {
            return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = c.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
               0.0722 * linear(rgb.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, so argument order does not matter: equal colours give 1, black and
    // white 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor strongestOn(const QColor &back)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrast(black, back) >= contrast(white, back) ? black : white;
}

QColor textColorOn(Color back, QPalette::ColorRole role, const QPalette &palette)
{
    const QColor black(Qt::black);
    if (!isSystemColor(back))
        return black;
    const QColor behind = toQColor(back, palette);
    const QColor themed = palette.color(QPalette::Active, role);
    // The theme's own colour wins if readable, even where black or white would contrast more.
    if (contrast(themed, behind) >= 4.5)
        return themed;
    return strongestOn(behind);
}

std::optional<QColor> nearestShade(const QColor &colour,
                                   const std::function<bool(const QColor &)> &good)
{
    if (good(colour))
        return colour;
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 0;
    colour.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    const int own = qRound(lightness * 255);
    for (int step = 1; step <= 255; ++step) {
        // The darker shade is tried first and wins a tie: from 200, 199 comes before 201.
        for (const int l : {own - step, own + step}) {
            if (l < 0 || l > 255)
                continue;
            // As it is painted: eight bits a channel.
            const QColor shade(QColor::fromHslF(hue, saturation, l / 255.0f, alpha).rgba());
            if (good(shade))
                return shade;
        }
    }
    return std::nullopt;
}

QColor shadeReaching(const QColor &colour, const QColor &back, double ratio)
{
    // Tracks the strongest shade tried, the result when no lightness reaches the ratio.
    QColor best = colour;
    double most = 0;
    const auto reaches = [&](const QColor &shade) {
        const double seen = contrast(QColor(shade.rgba()), back);
        if (seen > most) {
            most = seen;
            best = shade;
        }
        return seen >= ratio;
    };
    return nearestShade(colour, reaches).value_or(best);
}

QColor graphicColorOn(Color back, const QColor &graphic, const QPalette &palette)
{
    if (!isSystemColor(back))
        return graphic;
    return shadeReaching(graphic, toQColor(back, palette), GraphicContrast);
}

} // namespace shoeshop
