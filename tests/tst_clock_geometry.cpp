// The clock's hands must land on exactly the same twips as they always have, so every float here
// is compared bit for bit; QCOMPARE on floats would be fuzzy and let a rounding slip through.
#include "clock/date_time_text.h"
#include "clock/hand_geometry.h"
#include "support.h"

#include <QTest>
#include <QTimeZone>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;
using namespace shoeshop::clock;

namespace {

// A hand whose tip a row does not pin down.
constexpr float Unchecked = std::numeric_limits<float>::quiet_NaN();

} // namespace

// NaN in the expected column means the row does not pin that coordinate down.
#define COMPARE_TIP(what, tip, expectedX, expectedY)                                               \
    do {                                                                                           \
        if (!std::isnan(expectedX))                                                                \
            COMPARE_BITS(what " x", tip.x, expectedX);                                             \
        if (!std::isnan(expectedY))                                                                \
            COMPARE_BITS(what " y", tip.y, expectedY);                                             \
    } while (false)

// Each test slot here is paired with a slot of the same name ending in _data, which Qt Test runs
// first and whose rows it then feeds to the test one at a time. The first pair checks how a time
// of day becomes hand values, and the second sends those values on through handTip to get the
// points the hands end at. A third calls handTip with pivots of its own, so that a fixed centre
// cannot go unnoticed. The last two cover the text beside the clock: removing the zone from a time
// format, and the finished date and time for a locale. No state is shared between slots, so a row
// can be added or run alone.
class TestClockGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handValues_data();
    void handValues();
    void handTips_data();
    void handTips();
    void handTipFollowsPivot_data();
    void handTipFollowsPivot();
    void timeFormatWithoutZone_data();
    void timeFormatWithoutZone();
    void dateTimeText_data();
    void dateTimeText();
};

// The hour position is the hour plus minute / 60, with the seconds left out: 10:15:59 gives 10 +
// 15 / 60 = 10.25, the same as 10:15:00 would.
void TestClockGeometry::handValues_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<float>("hourPosition");

    QTest::newRow("00:00:00") << 0 << 0 << 0 << 0.0f;
    QTest::newRow("10:15:59") << 10 << 15 << 59 << 10.25f;
    QTest::newRow("13:00:00 stays past noon") << 13 << 0 << 0 << 13.0f;
    // Neither value is the nearest float to the exact fraction's double; both are what rounding
    // the double sum to single precision gives.
    QTest::newRow("00:47:00") << 0 << 47 << 0 << 0.7833333611488342f;
    // 23 + 59 / 60 is 23.98333..., which has no exact binary form, so this row shows where the
    // rounding to float happens.
    QTest::newRow("23:59:00") << 23 << 59 << 0 << 23.983333587646484f;
}

void TestClockGeometry::handValues()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(float, hourPosition);

    // The qualification is needed: inside this class the plain name handValues finds the test
    // slot, which takes no arguments and hides the function under test.
    const HandValues v = shoeshop::clock::handValues(hour, minute, second);
    COMPARE_BITS("hour", v.hour, float(hour));
    COMPARE_BITS("minute", v.minute, float(minute));
    COMPARE_BITS("second", v.second, float(second));
    COMPARE_BITS("hour position", v.hourPosition, hourPosition);
}

// The expected points follow from a pivot at (9000, 1440), y growing downwards and angles counted
// clockwise from twelve. At 03:00 the hour hand has turned 3 * 30 = 90 degrees, so its 600 twips
// all go into x and the tip is (9600, 1440).
void TestClockGeometry::handTips_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<float>("hourX");
    QTest::addColumn<float>("hourY");
    QTest::addColumn<float>("minuteX");
    QTest::addColumn<float>("minuteY");
    QTest::addColumn<float>("secondX");
    QTest::addColumn<float>("secondY");

    // A u switches off one coordinate. The 10:15:59 row, for example, says nothing about the
    // second hand and guards only the other two.
    const float u = Unchecked;
    // clang-format off
    QTest::newRow("03:00:00") << 3 << 0 << 0
        << 9600.0f << 1440.0f << 9000.0009765625f << 740.0f << 9000.0009765625f << 740.0f;
    QTest::newRow("12:00:00") << 12 << 0 << 0
        << 8999.998046875f << 840.0f << u << u << u << u;
    // This is the same place on the dial as 12:00:00, but reached by 0 degrees instead of 12 * 30
    // = 360. Floats near 9000 lie 0.0009765625 apart, and the two x values differ by three such
    // steps.
    QTest::newRow("00:00:00") << 0 << 0 << 0
        << 9000.0009765625f << 840.0f << u << u << u << u;
    // The hour hand stands halfway between six and seven: 6.5 * 30 = 195 degrees, which puts it
    // left of the pivot (x below 9000) and below it (y above 1440).
    QTest::newRow("06:30:00") << 6 << 30 << 0
        << 8844.708984375f << 2019.5557861328125f << 9000.0009765625f << 2140.0f
        << 9000.0009765625f << 740.0f;
    // All three hands point in different directions here, so swapped values or lengths would show:
    // 9.75 * 30 = 292.5 degrees, 45 * 6 = 270 and 30 * 6 = 180.
    QTest::newRow("09:45:30") << 9 << 45 << 30
        << 8445.671875f << 1210.3916015625f << 8300.0f << 1440.0018310546875f
        << 9000.0009765625f << 2140.0f;
    QTest::newRow("10:15:00") << 10 << 15 << 0
        << 8523.9873046875f << 1074.74462890625f << 9700.0f << 1440.0f << u << u;
    QTest::newRow("10:15:59 seconds don't move the hour hand") << 10 << 15 << 59
        << 8523.9873046875f << 1074.74462890625f << 9700.0f << 1440.0f << u << u;
    // The second turn of the hour hand lands a bit away from the first: angles are not reduced.
    QTest::newRow("13:00:00") << 13 << 0 << 0
        << 9299.998046875f << 920.3834228515625f << u << u << u << u;
    // The angle is 30 degrees here and 390 at 13:00:00. Taking the hour modulo 12 would make both
    // rows give the same tip, and one of them would fail.
    QTest::newRow("01:00:00") << 1 << 0 << 0
        << 9300.0f << 920.385009765625f << u << u << u << u;
    // Drawing from the double hour position instead of the stored float gives y 889.76416015625.
    QTest::newRow("00:47:00") << 0 << 47 << 0
        << 9239.25f << 889.7642211914062f << u << u << u << u;
    // 23.98333 * 30 is 719.5 degrees, half a degree short of two full turns, so the tip lies about
    // 5.24 twips left of the pivot.
    QTest::newRow("23:59:00") << 23 << 59 << 0
        << 8994.7587890625f << 840.0228881835938f << u << u << u << u;
    // clang-format on
}

void TestClockGeometry::handTips()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(float, hourX);
    QFETCH(float, hourY);
    QFETCH(float, minuteX);
    QFETCH(float, minuteY);
    QFETCH(float, secondX);
    QFETCH(float, secondY);

    const HandValues v = shoeshop::clock::handValues(hour, minute, second);
    // The hour hand takes hourPosition, not hour, so that it creeps between the numerals: at 10:15
    // it stands at 307.5 degrees, where the whole hour would leave it at 300.
    const Point hourTip = handTip(HandPivot, HourHandLength, HourDegreesPerUnit, v.hourPosition);
    const Point minuteTip = handTip(HandPivot, MinuteHandLength, MinuteDegreesPerUnit, v.minute);
    const Point secondTip = handTip(HandPivot, SecondHandLength, SecondDegreesPerUnit, v.second);
    // The first argument has to be a string literal, because the macro joins " x" and " y" to it
    // at compile time.
    COMPARE_TIP("hour", hourTip, hourX, hourY);
    COMPARE_TIP("minute", minuteTip, minuteX, minuteY);
    COMPARE_TIP("second", secondTip, secondX, secondY);
}

void TestClockGeometry::handTipFollowsPivot_data()
{
    QTest::addColumn<float>("pivotX");
    QTest::addColumn<float>("pivotY");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("degreesPerUnit");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("tipX");
    QTest::addColumn<float>("tipY");

    // Both point exactly at three o'clock, where cos and sin are exact, so only the pivot, the
    // length and the turn per unit decide the tip.
    QTest::newRow("hour hand, pivot moved")
        << 123.25f << -456.5f << 600.0 << 30.0 << 3.0f << 723.25f << -456.5f;
    // 15 * 6 = 90 degrees, so the length is added to x alone: -0.5 + 700 = 699.5, while y stays
    // 2.75. All of these numbers are exact in binary.
    QTest::newRow("minute hand, pivot moved")
        << -0.5f << 2.75f << 700.0 << 6.0 << 15.0f << 699.5f << 2.75f;
}

void TestClockGeometry::handTipFollowsPivot()
{
    QFETCH(float, pivotX);
    QFETCH(float, pivotY);
    QFETCH(double, length);
    QFETCH(double, degreesPerUnit);
    QFETCH(float, value);
    QFETCH(float, tipX);
    QFETCH(float, tipY);

    // The numbers come from the row rather than from the clock's constants, so this check does not
    // depend on the real pivot.
    const Point tip = handTip(Point{pivotX, pivotY}, length, degreesPerUnit, value);
    COMPARE_TIP("tip", tip, tipX, tipY);
}

// In a Qt time format an unquoted t stands for the time zone. Removing it must also take the
// space, comma or brackets that belonged to it, while quoted text stays as written.
void TestClockGeometry::timeFormatWithoutZone_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zone last") << u"h:mm:ss AP t"_s << u"h:mm:ss AP"_s;
    QTest::newRow("zone first") << u"t HH:mm:ss"_s << u"HH:mm:ss"_s;
    QTest::newRow("zone first, glued") << u"t APh:mm:ss"_s << u"APh:mm:ss"_s;
    // There is a space on either side of the zone, and just one of them may remain.
    QTest::newRow("zone in the middle") << u"h:mm:ss t AP"_s << u"h:mm:ss AP"_s;
    QTest::newRow("zone in parentheses") << u"H:mm:ss (t)"_s << u"H:mm:ss"_s;
    QTest::newRow("zone in brackets") << u"APh:mm:ss [t]"_s << u"APh:mm:ss"_s;
    QTest::newRow("bracketed zone in the middle") << u"HH:mm:ss (t) AP"_s << u"HH:mm:ss AP"_s;
    QTest::newRow("comma before zone") << u"h:mm:ss AP, t"_s << u"h:mm:ss AP"_s;
    // A run of t is a single zone field, so all four letters go together.
    QTest::newRow("long zone name") << u"HH:mm:ss tttt"_s << u"HH:mm:ss"_s;
    QTest::newRow("quoted t kept") << u"H 'h' mm 'min' ss 's' t"_s << u"H 'h' mm 'min' ss 's'"_s;
    QTest::newRow("quoted text before zone") << u"'Klock' H.mm:ss (t)"_s << u"'Klock' H.mm:ss"_s;
    // The space before the zone goes but the dot stays, unlike the comma in the row above that has
    // one.
    QTest::newRow("dot after quote kept") << u"H:mm:ss 'ч'. t"_s << u"H:mm:ss 'ч'."_s;
    // A doubled quote inside quoted text is a literal quote and does not end it, so the t of "at"
    // is still quoted and is kept.
    QTest::newRow("escaped quote") << u"h 'o''clock at' t"_s << u"h 'o''clock at'"_s;
    // The bracket is quoted text, not the opening half of a pair around the zone.
    QTest::newRow("quoted bracket kept") << u"HH:mm '(' t"_s << u"HH:mm '('"_s;
    // With no closing quote the quoted text runs to the end, so the t is literal and the format
    // comes back unchanged.
    QTest::newRow("unterminated quote") << u"HH:mm 'at t"_s << u"HH:mm 'at t"_s;
    QTest::newRow("no zone") << u"HH:mm:ss"_s << u"HH:mm:ss"_s;
    QTest::newRow("only zone") << u"t"_s << QString();
}

void TestClockGeometry::timeFormatWithoutZone()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);

    QCOMPARE(shoeshop::clock::timeFormatWithoutZone(format), expected);
}

// The 13th is used because no month has that number, so a swapped day and month cannot pass.
void TestClockGeometry::dateTimeText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("expected");

    const QDate day(2026, 12, 13);
    // Moments are built in UTC, so the time zone of the machine running the test has no influence.
    const auto at = [day](int h, int m, int s) {
        return QDateTime(day, QTime(h, m, s), QTimeZone::utc());
    };
    const QLocale enUS(u"en_US"_s);
    const QLocale deDE(u"de_DE"_s);

    QTest::newRow("en_US evening")
        << enUS << at(19, 5, 9) << shoeshop::test::usText(u"12/13/26 7:05:09 PM"_s);
    // On the twelve-hour clock hour 0 is written as 12 AM.
    QTest::newRow("en_US midnight")
        << enUS << at(0, 0, 0) << shoeshop::test::usText(u"12/13/26 12:00:00 AM"_s);
    QTest::newRow("en_US last second")
        << enUS << at(23, 59, 59) << shoeshop::test::usText(u"12/13/26 11:59:59 PM"_s);
    QTest::newRow("de_DE evening") << deDE << at(19, 5, 9) << u"13.12.26 19:05:09"_s;
    QTest::newRow("de_DE midnight") << deDE << at(0, 0, 0) << u"13.12.26 00:00:00"_s;
    QTest::newRow("de_DE last second") << deDE << at(23, 59, 59) << u"13.12.26 23:59:59"_s;
    QTest::newRow("en_GB") << QLocale(u"en_GB"_s) << at(19, 5, 9) << u"13/12/2026 19:05:09"_s;
    QTest::newRow("ja_JP") << QLocale(u"ja_JP"_s) << at(19, 5, 9) << u"2026/12/13 19時05分09秒"_s;
    QTest::newRow("zh_CN, zone first")
        << QLocale(u"zh_CN"_s) << at(19, 5, 9) << u"2026/12/13 19:05:09"_s;
    QTest::newRow("ca_ES, zone in parentheses")
        << QLocale(u"ca_ES"_s) << at(19, 5, 9) << u"13/12/26 19:05:09"_s;
    QTest::newRow("be_BY, comma before zone")
        << QLocale(u"be_BY"_s) << at(19, 5, 9) << u"13.12.26 19:05:09"_s;
    // The word Klock is quoted text in this locale's time format and has to survive the removal of
    // the zone.
    QTest::newRow("nds_DE, quoted literal")
        << QLocale(u"nds_DE"_s) << at(19, 5, 9) << u"13.12.26 Klock 19.05:09"_s;
    QTest::newRow("fr_CA, quoted units")
        << QLocale(u"fr_CA"_s) << at(19, 5, 9) << u"2026-12-13 19 h 05 min 09 s"_s;
    // The moment is shown on its own clock, not converted to UTC or to the machine's zone.
    QTest::newRow("own offset kept") << enUS << QDateTime(day, QTime(19, 5, 9), QTimeZone(19800))
                                     << shoeshop::test::usText(u"12/13/26 7:05:09 PM"_s);
    // An invalid moment gives empty text. QCOMPARE treats a null and an empty QString as equal, so
    // either passes.
    QTest::newRow("invalid moment") << enUS << QDateTime() << QString();
}

// In the row with an offset of 19800 seconds, five and a half hours, a conversion to UTC would
// print 1:35:09 PM instead of 7:05:09 PM.
void TestClockGeometry::dateTimeText()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);

    QCOMPARE(shoeshop::clock::dateTimeText(moment, locale), expected);
}

// Only a core application is created, so these tests need no display.
QTEST_GUILESS_MAIN(TestClockGeometry)
#include "tst_clock_geometry.moc"
