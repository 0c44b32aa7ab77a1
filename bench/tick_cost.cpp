// What one clock tick costs, for callgrind. The window is built offscreen on a small catalogue and
// ticked with the clock visible, covered by the picture, and hidden (as start-up leaves it). For
// each, callgrind counts only the ticks: `bench/tick-cost` runs this under valgrind and divides.
//
// Three figures per state, each dumped under its own name:
//   handler   the tick's pure part at a given moment: the caption and the six tip coordinates;
//   painted   the same, then the posted update delivered: the repaint and the flush;
//   live      the real timer in the event loop, system clock and all, for a few seconds.
#include "app/application.h"
#include "app/main_window.h"
#include "clock/tick.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

constexpr int Ticks = 120; // two minutes: the minute and hour hands move twice
constexpr int LiveSeconds = 6;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void showClock(Controls &c, bool picture)
{
    c.Image1->setVisible(picture);
    for (QWidget *item : std::initializer_list<QWidget *>{c.LineHour, c.LineMinute, c.LineSecond,
                                                          c.lblTime, c.Shape7, c.Shape8})
        item->setVisible(true);
}

void measure(Controls &c, const char *state, int warmUp)
{
    // Worked out beforehand, so that only the ticks count.
    const QDateTime start(QDate(2026, 12, 13), QTime(10, 14, 30));
    std::vector<QDateTime> moments;
    for (int i = -warmUp; i < 2 * Ticks; ++i)
        moments.push_back(start.addSecs(i));

    // The clock runs for a while first, so that the caches (glyphs, the hands' places) are as warm
    // as in a program that has run that long: a minute, or the hour a shop has been open.
    for (int i = 0; i < warmUp; ++i) {
        clock::Timer1_Timer(c, moments[i]);
        QCoreApplication::sendPostedEvents();
    }

    const QByteArray handler = QByteArray(state) + " handler";
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < Ticks; ++i)
        clock::Timer1_Timer(c, moments[warmUp + i]);
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(handler.constData());
    settle();

    const QByteArray painted = QByteArray(state) + " painted";
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < Ticks; ++i) {
        CALLGRIND_START_INSTRUMENTATION;
        clock::Timer1_Timer(c, moments[warmUp + Ticks + i]);
        QCoreApplication::sendPostedEvents();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    CALLGRIND_DUMP_STATS_AT(painted.constData());

    // The timer keeps its own time; whatever else the loop does in these seconds counts too.
    const QByteArray live = QByteArray(state) + " live";
    int ticks = 0;
    const auto counter = QObject::connect(c.Timer1, &QTimer::timeout, [&ticks] { ++ticks; });
    QEventLoop loop;
    QTimer::singleShot(LiveSeconds * 1000, &loop, &QEventLoop::quit);
    c.Timer1->start();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    loop.exec();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(live.constData());
    c.Timer1->stop();
    QObject::disconnect(counter);

    std::printf("%s: %d ticks handler, %d painted, %d live\n", state, Ticks, Ticks, ticks);
}

} // namespace

int main(int argc, char *argv[])
{
    // The seconds the clock runs before the ticks are counted.
    const int warmUp = argc > 1 ? std::max(60, std::atoi(argv[1])) : 60;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    prepareApplication(app);
    // A fixed locale, so every run formats the same text.
    QLocale::setDefault(QLocale(u"en_US"_s));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"Shoes.Txt"_s);
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return 1;
    file.write("ADIDAS\r\nASICS\r\nNIKE\r\n");
    file.close();

    MainWindow window(path);
    if (window.load())
        return 1;
    window.show();
    while (!window.window()->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    settle();
    Controls &c = window.controls();
    c.Timer1->stop(); // the bench ticks by itself until the live part

    measure(c, "hidden", warmUp);
    showClock(c, true);
    settle();
    measure(c, "covered", warmUp);
    showClock(c, false);
    settle();
    measure(c, "visible", warmUp);
    std::fflush(stdout);
    return 0;
}
