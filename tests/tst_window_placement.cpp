// The window on screens of every size: centred where it fits, and never with its title bar or
// its top-left corner (the brand prompt) above or left of the screen's available area.
#include "app/start_up.h"
#include "skip.h"
#include "virtual_display.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace shoeshop;

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theCornerStaysOnTheScreen_data()
    {
        QTest::addColumn<QSize>("window"); // the frame's size, or the client area's
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("place");
        const QSize client(733, 499);
        QTest::newRow("centred where it fits")
            << client << QRect(0, 0, 1280, 800) << QPoint(273, 150);
        QTest::newRow("centred with its frame")
            << QSize(741, 530) << QRect(0, 0, 1280, 800) << QPoint(269, 135);
        QTest::newRow("centred below a panel")
            << client << QRect(0, 32, 1280, 768) << QPoint(273, 166);
        QTest::newRow("640 x 480: pinned to the top-left")
            << client << QRect(0, 0, 640, 480) << QPoint(0, 0);
        QTest::newRow("1366 x 768 at scale 2: pinned, below a panel")
            << client << QRect(0, 14, 683, 370) << QPoint(0, 14);
        QTest::newRow("wide enough, not high enough: centred across, pinned down")
            << client << QRect(0, 0, 1024, 400) << QPoint(145, 0);
        QTest::newRow("a second screen to the right")
            << client << QRect(1280, 0, 640, 480) << QPoint(1280, 0);
    }

    void theCornerStaysOnTheScreen()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, available);
        QFETCH(QPoint, place);
        QCOMPARE(windowPlace(window, available), place);
    }

    // The real program on a 640 x 480 screen, where the window does not fit: its corner is the
    // screen's. Without a window manager there is no frame, so the client area is placed.
    void onASmallScreenTheWindowStartsAtTheCorner()
    {
        test::VirtualDisplay display(u"640x480x24"_s);
        if (!display.isRunning())
            SKIP_UNLESS_REQUIRED(display.whyNotRunning());
        QTemporaryDir dir;
        QProcess program;
        const QByteArray window =
            display.startProgram(program, dir, "ADIDAS\r\nASICS\r\n", u"TARVELLINO"_s);
        if (window.isEmpty() && test::VirtualDisplay::noPrivateView(program))
            SKIP_MISSING(test::PrivateView, test::PrivateViewBroughtBy);
        QVERIFY2(!window.isEmpty(), "the window did not appear");
        const QByteArray geometry =
            display.xdotool({u"getwindowgeometry"_s, u"--shell"_s, QString::fromLatin1(window)})
                .value_or(QByteArray());
        program.kill();
        program.waitForFinished();
        QVERIFY2(geometry.contains("X=0\n") && geometry.contains("Y=0\n"), geometry.constData());
        QVERIFY2(geometry.contains("WIDTH=733\n"), geometry.constData());
    }

    // Two monitors on one X screen, the primary on the right, away from 0,0: the window starts
    // centred on the primary. When that monitor goes away while the program runs, and no window
    // manager moves the window, it is centred on the monitor that remains.
    void theWindowFollowsThePrimaryMonitor()
    {
        test::VirtualDisplay display(u"2560x900x24"_s);
        if (!display.isRunning())
            SKIP_UNLESS_REQUIRED(display.whyNotRunning());
        if (QStandardPaths::findExecutable(u"xrandr"_s).isEmpty())
            SKIP_MISSING("xrandr", "scripts/install-deps: package x11-xserver-utils");
        const auto xrandr = [&](const QStringList &arguments) {
            QProcess tool;
            tool.setProcessEnvironment(display.environment());
            tool.start(u"xrandr"_s, arguments);
            return tool.waitForFinished() && tool.exitCode() == 0;
        };
        QVERIFY(xrandr({u"--setmonitor"_s, u"left"_s, u"1024/270x768/203+0+0"_s, u"screen"_s}));
        QVERIFY(xrandr({u"--setmonitor"_s, u"*right"_s, u"1536/406x900/238+1024+0"_s, u"none"_s}));

        QTemporaryDir dir;
        QProcess program;
        const QByteArray window =
            display.startProgram(program, dir, "ADIDAS\r\nASICS\r\n", u"TARVELLINO"_s);
        if (window.isEmpty() && test::VirtualDisplay::noPrivateView(program))
            SKIP_MISSING(test::PrivateView, test::PrivateViewBroughtBy);
        QVERIFY2(!window.isEmpty(), "the window did not appear");
        const auto place = [&] {
            const QByteArray shell =
                display.xdotool({u"getwindowgeometry"_s, u"--shell"_s, QString::fromLatin1(window)})
                    .value_or(QByteArray());
            QPoint at;
            for (const QByteArray &line : shell.split('\n')) {
                if (line.startsWith("X="))
                    at.setX(line.mid(2).toInt());
                else if (line.startsWith("Y="))
                    at.setY(line.mid(2).toInt());
            }
            return at;
        };
        // 733 x 499 centred on 1536 x 900 at 1024,0; then on 1024 x 768 at 0,0.
        QTRY_COMPARE(place(), QPoint(1024 + 401, 200));
        QVERIFY(xrandr({u"--delmonitor"_s, u"right"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(place(), QPoint(145, 134), 10000);
        program.kill();
        program.waitForFinished();
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
