// The brand list at scale, in one process: the time from the start of the catalogue read to the
// end of the first paint that shows the list, and the peak memory. bench/list-scale runs it on
// generated catalogues of growing size and works out the cost of one entry.
//   bench_list_scale --generate ENTRIES FILE   writes a catalogue of ENTRIES brands
//   bench_list_scale FILE                      prints entries, times (ns) and peak memory (KiB):
//     load, show, paint_start and paint_end are wall times from the start of the read; cpu is
//     the processor time from there to the end of the first paint
#include "app/application.h"
#include "app/main_window.h"
#include "bench/generated_catalogue.h"
#include "window/brand_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace shoeshop;

namespace {

// The machine may be shared: the process's own processor time counts only what it did.
qint64 cpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Notes when the list's viewport first paints; the paint cycle ends once the event loop comes
// back, which is when the timing stops.
class FirstPaint : public QObject
{
public:
    using QObject::QObject;
    QElapsedTimer *clock = nullptr;
    qint64 paintStarted = -1;
    qint64 paintEnded = -1;
    qint64 cpuPaintEnded = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && paintStarted < 0) {
            paintStarted = clock->nsecsElapsed();
            QTimer::singleShot(0, this, [this] {
                paintEnded = clock->nsecsElapsed();
                cpuPaintEnded = cpuNow();
                QCoreApplication::exit(0); // quit() would close the window, which ends the process
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

int generate(qsizetype entries, const char *path)
{
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const QByteArray bytes = bench::generatedCatalogue(entries);
    return out.write(bytes) == bytes.size() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--generate") == 0)
        return generate(QByteArray(argv[2]).toLongLong(), argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_list_scale FILE | --generate ENTRIES FILE\n");
        return 2;
    }

    QApplication app(argc, argv);
    prepareApplication(app);
    MainWindow window(QString::fromLocal8Bit(argv[1]));
    FirstPaint firstPaint;
    window.controls().lstBrands->viewport()->installEventFilter(&firstPaint);

    QElapsedTimer clock;
    firstPaint.clock = &clock;
    const qint64 cpuStarted = cpuNow();
    clock.start();
    if (const auto error = window.load()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*error));
        return 1;
    }
    const qint64 loaded = clock.nsecsElapsed();
    window.show();
    const qint64 shown = clock.nsecsElapsed();
    app.exec();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("entries %d load %lld show %lld paint_start %lld paint_end %lld cpu %lld "
                "maxrss_kib %ld\n",
                window.controls().lstBrands->count(), loaded, shown, firstPaint.paintStarted,
                firstPaint.paintEnded, firstPaint.cpuPaintEnded - cpuStarted, usage.ru_maxrss);
    return 0;
}
