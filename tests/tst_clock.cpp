// The clock's tick on a real window: the seven writes to the bit, one reading of the clock per
// tick, the values kept while the clock is hidden or under the picture, and what a tick repaints.
// The hand arithmetic on its own is tst_clock_geometry's; here it goes through the handler.
#include "clock/date_time_text.h"
#include "clock/hand_geometry.h"
#include "clock/tick.h"
#include "skip.h"
#include "support.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimeZone>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

constexpr float Unchecked = std::numeric_limits<float>::quiet_NaN();

// UTC, so that the time of day the hands show does not depend on the machine's zone.
QDateTime at(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2026, 12, 13), QTime(h, m, s, ms), QTimeZone::utc());
}

clock::Point tipOf(const Line *line)
{
    return {line->x2(), line->y2()};
}

clock::Point hourTip(int h, int m)
{
    return clock::handTip(clock::HandPivot, clock::HourHandLength, clock::HourDegreesPerUnit,
                          clock::handValues(h, m, 0).hourPosition);
}

bool sameTip(clock::Point a, clock::Point b)
{
    return test::sameBits(a.x, b.x) && test::sameBits(a.y, b.y);
}

// Records the region of every paint of the window and of each control in it, in the window's
// coordinates.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *window) : window_(window)
    {
        window->installEventFilter(this);
        for (QWidget *child : window->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    // Paints whatever is pending, together with a pixel of bare window far from the clock, so
    // that there is always a paint to look at; gives what was painted besides that pixel.
    QRegion flush()
    {
        painted_ = {};
        window_->repaint(Marker);
        return painted_ - Marker;
    }

    // What is painted once the event loop has run, without asking for any paint.
    QRegion paintedLater()
    {
        painted_ = {};
        QCoreApplication::processEvents();
        return painted_;
    }

    static constexpr QRect Marker{0, 498, 1, 1};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto *widget = static_cast<QWidget *>(watched);
            painted_ += static_cast<QPaintEvent *>(event)->region().translated(
                widget->mapTo(window_, QPoint(0, 0)));
        }
        return false;
    }

private:
    QWidget *window_;
    QRegion painted_;
};

// The pixels the clock group covers: the face, the label and its frame.
QRect clockArea(Controls &c)
{
    return c.Shape8->geometry() | c.Shape7->geometry() | c.lblTime->geometry();
}

} // namespace

class TestClock : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    // The window after start-up, its timer stopped so that only the test ticks.
    std::unique_ptr<MainWindow> startWindow(bool shown)
    {
        return test::startWindow(test::writeCatalogue(dir_, "ADIDAS\r\nASICS\r\nNIKE\r\n"),
                                 shown ? test::Show::Active : test::Show::No, true);
    }

    // What the window's backing store holds, that is what is on the screen; null where the
    // platform cannot read it back (offscreen does so only at scale factor 1).
    static QImage screenImage(MainWindow &window)
    {
        QWidget *w = window.window();
        const QImage screen =
            w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        if (screen.size() != w->size() * w->devicePixelRatio())
            return {};
        return screen;
    }

    // What is on the screen now, against what painting the whole window afresh gives.
    static void compareScreenWithFreshPaint(MainWindow &window, QRect area)
    {
        const QImage screen = screenImage(window);
        if (screen.isNull())
            SKIP_UNLESS_REQUIRED("the platform cannot read back what is on the screen");
        const QImage fresh =
            window.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = fresh.devicePixelRatio();
        const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
        QCOMPARE(screen.copy(pixels), fresh.copy(pixels));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        test::prepareTestApplication();
    }

    void tickWritesCaptionAndTips_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<float>("hourX");
        QTest::addColumn<float>("hourY");
        QTest::addColumn<float>("minuteX");
        QTest::addColumn<float>("minuteY");
        QTest::addColumn<float>("secondX");
        QTest::addColumn<float>("secondY");

        const float u = Unchecked;
        const float up = 9000.0009765625f; // x of a hand pointing straight up
        // clang-format off
        QTest::newRow("03:00:00") << at(3, 0, 0) << test::usText(u"12/13/26 3:00:00 AM"_s)
            << 9600.0f << 1440.0f << up << 740.0f << up << 740.0f;
        // Noon and midnight both point up, a little apart: the angle factor is not pi / 180.
        QTest::newRow("12:00:00") << at(12, 0, 0) << test::usText(u"12/13/26 12:00:00 PM"_s)
            << 8999.998046875f << 840.0f << up << 740.0f << up << 740.0f;
        QTest::newRow("00:00:00") << at(0, 0, 0) << test::usText(u"12/13/26 12:00:00 AM"_s)
            << up << 840.0f << up << 740.0f << up << 740.0f;
        QTest::newRow("09:45:30") << at(9, 45, 30) << test::usText(u"12/13/26 9:45:30 AM"_s)
            << 8445.671875f << 1210.3916015625f << 8300.0f << 1440.0018310546875f
            << up << 2140.0f;
        // The hour position is stored in single precision before the hour hand uses it.
        QTest::newRow("00:47:00") << at(0, 47, 0) << test::usText(u"12/13/26 12:47:00 AM"_s)
            << 9239.25f << 889.7642211914062f << u << u << up << 740.0f;
        QTest::newRow("23:59:00") << at(23, 59, 0) << test::usText(u"12/13/26 11:59:00 PM"_s)
            << 8994.7587890625f << 840.0228881835938f << u << u << up << 740.0f;
        // The milliseconds move nothing.
        QTest::newRow("10:15:59.999")
            << at(10, 15, 59, 999) << test::usText(u"12/13/26 10:15:59 AM"_s)
            << 8523.9873046875f << 1074.74462890625f << 9700.0f << 1440.0f << u << u;
        // clang-format on
    }

    void tickWritesCaptionAndTips()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, caption);
        QFETCH(float, hourX);
        QFETCH(float, hourY);
        QFETCH(float, minuteX);
        QFETCH(float, minuteY);
        QFETCH(float, secondX);
        QFETCH(float, secondY);

        auto window = startWindow(false);
        Controls &c = window->controls();
        clock::Timer1_Timer(c, moment);

        QCOMPARE(c.lblTime->caption(), caption);
        COMPARE_BITS("hour x", c.LineHour->x2(), hourX);
        COMPARE_BITS("hour y", c.LineHour->y2(), hourY);
        COMPARE_BITS("minute x", c.LineMinute->x2(), minuteX);
        COMPARE_BITS("minute y", c.LineMinute->y2(), minuteY);
        COMPARE_BITS("second x", c.LineSecond->x2(), secondX);
        COMPARE_BITS("second y", c.LineSecond->y2(), secondY);
        // The pivots stay where they are.
        for (const Line *hand : {c.LineHour, c.LineMinute, c.LineSecond}) {
            QCOMPARE(hand->x1(), 9000.0f);
            QCOMPARE(hand->y1(), 1440.0f);
        }
    }

    // Hour, minute and second all come from the tick's one moment: read apart, the hour read
    // just before eleven and the minute just after would point the hour hand at ten.
    void eachTickReadsTheClockOnce()
    {
        auto window = startWindow(false);
        Controls &c = window->controls();
        const clock::Point ten = hourTip(10, 0);

        clock::Timer1_Timer(c, at(10, 59, 59, 999));
        QCOMPARE(c.lblTime->caption(), test::usText(u"12/13/26 10:59:59 AM"_s));
        QVERIFY(sameTip(tipOf(c.LineHour), hourTip(10, 59)));
        QVERIFY(!sameTip(tipOf(c.LineHour), ten));

        clock::Timer1_Timer(c, at(11, 0, 0));
        QCOMPARE(c.lblTime->caption(), test::usText(u"12/13/26 11:00:00 AM"_s));
        QVERIFY(sameTip(tipOf(c.LineHour), hourTip(11, 0)));
        QVERIFY(!sameTip(tipOf(c.LineHour), ten));
        QVERIFY(sameTip(tipOf(c.LineMinute), clock::Point{9000.0009765625f, 740.0f}));
    }

    // The clock goes on while nobody sees it, and shows the last tick's values when it appears.
    void clockAppearsWithTheLastTick_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("reveal");
        QTest::newRow("hidden until the size step")
            << QStringList{u"brand 0"_s} << QStringList{u"ADULTS"_s};
        QTest::newRow("under the picture after a re-order")
            << QStringList{u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s, u"re-order"_s}
            << QStringList{u"brand 1"_s, u"CHILDREN"_s};
    }

    void clockAppearsWithTheLastTick()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, reveal);

        auto window = startWindow(true);
        Controls &c = window->controls();
        test::actAll(*window, before);
        PaintLog log(window->window());
        clock::Timer1_Timer(c, at(1, 2, 3));
        clock::Timer1_Timer(c, at(4, 20, 45));
        QCOMPARE(c.lblTime->caption(), test::usText(u"12/13/26 4:20:45 AM"_s));
        QCOMPARE(c.LineSecond->x2(), 8300.0f);

        test::actAll(*window, reveal);
        QVERIFY(!c.Image1->isVisible());
        QCOMPARE(c.lblTime->caption(), test::usText(u"12/13/26 4:20:45 AM"_s));
        QVERIFY(sameTip(tipOf(c.LineHour), hourTip(4, 20)));
        log.flush();
        // The screen shows that clock, whole: the second hand points left, at 45 seconds, and is
        // red halfway along.
        const QImage screen = screenImage(*window);
        if (screen.isNull())
            SKIP_UNLESS_REQUIRED("the platform cannot read back what is on the screen");
        const qreal ratio = window->window()->devicePixelRatio();
        const QPointF middle = QPointF((9000 + 8300) / 2, 1440) / 15 * ratio;
        const QColor seen = screen.pixelColor(int(middle.x()), int(middle.y()));
        QVERIFY2(seen.red() > 200 && seen.green() < 60 && seen.blue() < 60,
                 qPrintable(seen.name()));
        compareScreenWithFreshPaint(*window, clockArea(c));
    }

    // Covered or hidden, a tick asks for no paint at all; shown, it repaints inside the clock
    // only, and there everything that moved.
    void tickRepaintsOnlyWhatShows_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("pictureAway"); // a state no order reaches: hidden, yet uncovered
        QTest::addColumn<bool>("seen");
        QTest::newRow("hidden") << QStringList{u"brand 0"_s} << false << false;
        QTest::newRow("hidden, picture away") << QStringList{} << true << false;
        QTest::newRow("under the picture")
            << QStringList{u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s, u"clear"_s}
            << false << false;
        QTest::newRow("shown") << QStringList{u"brand 0"_s, u"ADULTS"_s} << false << true;
    }

    void tickRepaintsOnlyWhatShows()
    {
        QFETCH(QStringList, actions);
        QFETCH(bool, pictureAway);
        QFETCH(bool, seen);

        auto window = startWindow(true);
        Controls &c = window->controls();
        test::actAll(*window, actions);
        if (pictureAway)
            c.Image1->setVisible(false);
        PaintLog log(window->window());
        clock::Timer1_Timer(c, at(10, 14, 58));
        log.flush();

        const QRect secondWas = c.LineSecond->bounds();
        const QRect minuteWas = c.LineMinute->bounds();
        const QRect hourWas = c.LineHour->bounds();
        // A new second and a new minute: all three hands move, and the caption changes.
        clock::Timer1_Timer(c, at(10, 15, 0));
        const QRegion painted = log.flush();
        if (!seen) {
            QCOMPARE(painted, QRegion());
            return;
        }
        QVERIFY(!painted.isEmpty());
        QCOMPARE(painted - clockArea(c), QRegion());
        // The new line is drawn over the old one: the rows of one line of the label's text.
        const QRect label = c.lblTime->geometry();
        const QRect line(
            label.topLeft(),
            QSize(label.width(), QFontMetrics(windowFont(c.lblTime->spec().font)).height()));
        for (const QRect &moved : {secondWas, c.LineSecond->bounds(), minuteWas,
                                   c.LineMinute->bounds(), hourWas, c.LineHour->bounds(), line})
            QCOMPARE(QRegion(moved) - painted, QRegion());
    }

    // Repainting only bits of the clock, second after second, leaves the same picture as
    // painting it whole: no trace of where a hand was, nothing missing where it is.
    void ticksLeaveNoTrace()
    {
        auto window = startWindow(true);
        Controls &c = window->controls();
        test::actAll(*window, {u"brand 0"_s, u"ADULTS"_s});
        PaintLog log(window->window());
        for (int s = 55; s < 65; ++s) {
            clock::Timer1_Timer(c, at(10, 59, 0).addSecs(s));
            log.flush();
            compareScreenWithFreshPaint(*window, clockArea(c));
        }
    }

    // Every character of the line is drawn with a glyph: where the window's face has none
    // (Quicksand lacks U+202F, which Qt 6.8 puts before AM and PM) another face that has one
    // draws it, never the box of a missing glyph (glyph 0).
    void theLineHasNoMissingGlyph_data()
    {
        QTest::addColumn<QString>("caption"); // empty: the tick's own line
        QTest::newRow("the tick's line") << QString();
        QTest::newRow("narrow no-break space, as on Qt 6.8") << u"12/13/26 7:05:09\u202FPM"_s;
    }

    void theLineHasNoMissingGlyph()
    {
        QFETCH(QString, caption);
        auto window = startWindow(false);
        Controls &c = window->controls();
        clock::Timer1_Timer(c, at(19, 5, 9));
        if (!caption.isEmpty())
            c.lblTime->setCaption(caption);

        QTextLayout layout(c.lblTime->text(), c.lblTime->font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(c.lblTime->width());
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            glyphs += run.glyphIndexes().size();
            QVERIFY2(!run.glyphIndexes().contains(0u),
                     qPrintable(run.rawFont().familyName() + u" lacks a glyph in "_s +
                                c.lblTime->text()));
        }
        QCOMPARE(glyphs, c.lblTime->text().size());
    }

    // A line that no longer fits where the last one lay, broken in two or taller, is painted
    // whole, and the next one, back in one line, clears the rest.
    void aLineThatLeavesItsRowsIsPaintedWhole_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("broken in two") << u"12/13/26 10:15:00 AM in the morning, Sunday"_s;
        QTest::newRow("two lines") << u"12/13/26\r\n10:15:00 AM"_s;
        QTest::newRow("a taller face") << u"10:15:00 \u4e0a\u5348 \u00c5\u00c7"_s;
    }

    void aLineThatLeavesItsRowsIsPaintedWhole()
    {
        QFETCH(QString, caption);
        auto window = startWindow(true);
        Controls &c = window->controls();
        test::actAll(*window, {u"brand 0"_s, u"ADULTS"_s});
        PaintLog log(window->window());
        clock::Timer1_Timer(c, at(10, 14, 59));
        log.flush();
        c.lblTime->setCaption(caption);
        log.flush();
        compareScreenWithFreshPaint(*window, clockArea(c));
        // And the next line, back in one, clears the rest.
        clock::Timer1_Timer(c, at(10, 15, 1));
        log.flush();
        compareScreenWithFreshPaint(*window, clockArea(c));
    }

    // Repainted in part, as where a window uncovers part of it, a label asks for nothing more,
    // whatever its caption: one that asked for the whole of itself would repaint for ever where
    // a child widget hides part of it.
    void aLabelPaintedInPartAsksForNoMore()
    {
        auto window = startWindow(true);
        Controls &c = window->controls();
        test::actAll(*window, {u"brand 0"_s, u"ADULTS"_s});
        PaintLog log(window->window());
        clock::Timer1_Timer(c, at(10, 14, 59));
        log.flush();
        for (const QString &caption : {u"12/13/26 10:15:00 AM"_s, u"12/13/26\r\n10:15:00 AM"_s}) {
            c.lblTime->setCaption(caption);
            log.flush();
            const QRect label = c.lblTime->geometry();
            log.paintedLater(); // what the new caption itself asks for
            c.frmMain->repaint(label.adjusted(0, 0, -label.width() / 2, -label.height() / 2));
            QCOMPARE(log.paintedLater() & label, QRegion());
        }
    }

    // Every tick of the timer falls into the next second of the system clock, a few
    // milliseconds in, however late or early the last one came.
    void nextTickFallsJustAfterTheNextSecond()
    {
        const int nominal = 1000;
        for (int ms = 0; ms < 1000; ++ms) {
            const int next = clock::nextTickInterval(ms, nominal);
            const int lands = ms + next;
            QVERIFY2(lands >= 1000 && lands < 2000, qPrintable(QString::number(ms)));
            QVERIFY2(lands - 1000 >= 5 && lands - 1000 < 30, qPrintable(QString::number(ms)));
        }
        // In step, the timer keeps its own period.
        QCOMPARE(clock::nextTickInterval(5, nominal), nominal);
        QCOMPARE(clock::nextTickInterval(29, nominal), nominal);
    }

    // The timer started by start-up drives the tick with the system clock's time.
    void timerTicksTheClock()
    {
        auto window = startWindow(true);
        Controls &c = window->controls();
        const QDateTime before = QDateTime::currentDateTime();
        c.Timer1->start();
        QTRY_VERIFY_WITH_TIMEOUT(!c.lblTime->caption().isEmpty(), 5000);
        const QDateTime after = QDateTime::currentDateTime();

        const QString caption = c.lblTime->caption();
        bool matched = false;
        for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1))
            matched = matched || caption == clock::dateTimeText(t, QLocale());
        QVERIFY2(matched, qPrintable(caption));
        QVERIFY(c.Timer1->isActive());
        QCOMPARE(c.Timer1->timerType(), Qt::PreciseTimer);
    }
};

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
