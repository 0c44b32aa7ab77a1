#include "clock/hand_geometry.h"

#include <cmath>

namespace shoeshop::clock {

namespace {
// Deliberately 3.14159 and not pi: the hands have always been placed with this factor, and the
// last bit of every tip depends on it.
constexpr double RadiansPerDegree = 3.14159 / 180;
} // namespace

Point handTip(Point pivot, double length, double degreesPerUnit, float value)
{
    const double angle = RadiansPerDegree * ((degreesPerUnit * double(value)) - 90);
    // Sum in double, then round once to the stored single-precision end point.
    return {static_cast<float>((length * std::cos(angle)) + double(pivot.x)),
            static_cast<float>((length * std::sin(angle)) + double(pivot.y))};
}

HandValues handValues(int hour, int minute, int second)
{
    HandValues v{};
    v.hour = static_cast<float>(hour);
    v.minute = static_cast<float>(minute);
    v.second = static_cast<float>(second);
    // Rounded to single precision here on purpose: the hour hand is drawn from the stored value,
    // and the double would move its tip by a bit at times such as 00:47.
    v.hourPosition = static_cast<float>(double(v.hour) + (double(v.minute) / 60));
    return v;
}

} // namespace shoeshop::clock
