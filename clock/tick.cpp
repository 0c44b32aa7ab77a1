#include "clock/tick.h"

#include "clock/date_time_text.h"
#include "clock/hand_geometry.h"

#include <QLocale>

namespace shoeshop::clock {

namespace {

// Late enough that a tick never reads the second before the one it was meant for, early enough
// that nobody sees the hand wait.
constexpr int AfterTheSecond = 5;
// A precise timer keeps its phase; only a blocked event loop or a change of the system clock
// moves it this far.
constexpr int InStep = 25;

// The pivot is read back from the line, so the hand turns wherever its pivot lies.
void placeHand(Line &hand, double length, double degreesPerUnit, float value)
{
    const Point tip = handTip(Point{hand.x1(), hand.y1()}, length, degreesPerUnit, value);
    hand.setX2(tip.x);
    hand.setY2(tip.y);
}

} // namespace

void Timer1_Timer(Controls &c, const QDateTime &now)
{
    c.lblTime->setCaption(dateTimeText(now, QLocale()));
    // Hour, minute and second come from the one reading: read apart, they could straddle the
    // turn of an hour and point the hour hand a whole hour wrong for a second.
    const QTime time = now.time();
    const HandValues v = handValues(time.hour(), time.minute(), time.second());
    placeHand(*c.LineHour, HourHandLength, HourDegreesPerUnit, v.hourPosition);
    placeHand(*c.LineMinute, MinuteHandLength, MinuteDegreesPerUnit, v.minute);
    placeHand(*c.LineSecond, SecondHandLength, SecondDegreesPerUnit, v.second);
}

void Timer1_Timer(Controls &c, int nominal)
{
    Timer1_Timer(c, QDateTime::currentDateTime());

    // Zones are whole seconds away from UTC, so the seconds turn over with the epoch's.
    const int ms = int((QDateTime::currentMSecsSinceEpoch() % 1000 + 1000) % 1000);
    const int next = nextTickInterval(ms, nominal);
    // Setting the interval restarts the timer from now; a timer in step is left alone.
    if (next != c.Timer1->interval())
        c.Timer1->setInterval(next);
}

int nextTickInterval(int msIntoSecond, int nominal)
{
    if (msIntoSecond >= AfterTheSecond && msIntoSecond < AfterTheSecond + InStep)
        return nominal;
    return 1000 - msIntoSecond + AfterTheSecond;
}

} // namespace shoeshop::clock
