// Window geometry is kept in twips (1/1440 inch) and converted here, at one place, to Qt's
// device-independent pixels: 15 twips make one pixel, so the layout scales with the desktop.
#pragma once

#include <QPointF>
#include <QRect>

#include <cmath>

namespace shoeshop {

inline constexpr double TwipsPerPixel = 15.0;

struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Rectangles snap to whole pixels so that borders and fills stay crisp at every scale factor.
constexpr int toPixels(int twips)
{
    return static_cast<int>(twips / TwipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}

constexpr QRect toPixels(TwipsRect r)
{
    return {toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height)};
}

// Line end points keep their fractions: the clock's hands are placed between pixels.
inline QPointF toPixels(float x, float y)
{
    return {x / TwipsPerPixel, y / TwipsPerPixel};
}

} // namespace shoeshop
