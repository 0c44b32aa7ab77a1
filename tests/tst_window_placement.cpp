// The window on screens of every size: centred where it fits, and never with its title bar or
// its top-left corner (the brand prompt) above or left of the screen's available area.
#include "app/start_up.h"
#include "skip.h"
#include "virtual_display.h"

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
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
