// Where the three hands of the clock face point. Everything is in twips and in the number formats
// the face has always used: single-precision values and end points, double-precision arithmetic
// in between, so a hand lands on the same twip on every machine.
#pragma once

namespace shoeshop::clock {

struct Point
{
    float x;
    float y;
};

// All three hands turn about the same pivot near the top of the window.
inline constexpr Point HandPivot{9000.0f, 1440.0f};
inline constexpr double HourHandLength = 600.0;
inline constexpr double MinuteHandLength = 700.0;
inline constexpr double SecondHandLength = 700.0;
inline constexpr double HourDegreesPerUnit = 30.0;
inline constexpr double MinuteDegreesPerUnit = 6.0;
inline constexpr double SecondDegreesPerUnit = 6.0;

// The tip of a hand pivoting at `pivot`, `length` twips long, turned `degreesPerUnit` per unit of
// `value`. Zero points straight up; the angle is not reduced to one turn.
Point handTip(Point pivot, double length, double degreesPerUnit, float value);

struct HandValues
{
    float hour;
    float minute;
    float second;
    float hourPosition; // hour + minute / 60, stored in single precision before any hand uses it
};

// The single-precision working values for a time of day. Hours run 0-23 and are not folded onto
// a 12-hour dial: the hour hand simply goes round twice.
HandValues handValues(int hour, int minute, int second);

} // namespace shoeshop::clock
