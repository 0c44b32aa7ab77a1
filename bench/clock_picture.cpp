// Renders the clock offscreen at a given moment and saves it as a PNG, cropped to the clock group:
// the picture in docs/clock.md.   bench_clock_picture OUT.png [yyyy-MM-ddTHH:mm:ss] [locale]
#include "app/application.h"
#include "app/main_window.h"
#include "clock/tick.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace shoeshop;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    prepareApplication(app);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [yyyy-MM-ddTHH:mm:ss] [locale]\n", argv[0]);
        return 2;
    }
    const QDateTime moment = args.size() > 2 ? QDateTime::fromString(args[2], Qt::ISODate)
                                             : QDateTime(QDate(2026, 12, 13), QTime(10, 9, 37));
    QLocale::setDefault(QLocale(args.size() > 3 ? args[3] : u"en_US"_s));

    QTemporaryDir dir;
    QFile file(dir.filePath(u"Shoes.Txt"_s));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return 1;
    file.write("NIKE\r\n");
    file.close();

    MainWindow window(file.fileName());
    if (window.load())
        return 1;
    Controls &c = window.controls();
    c.Timer1->stop();
    clock::Timer1_Timer(c, moment);
    // What the size step shows of the clock: the six controls, and the picture gone.
    c.Image1->setVisible(false);
    for (QWidget *item : std::initializer_list<QWidget *>{c.Shape8, c.LineHour, c.LineMinute,
                                                          c.LineSecond, c.Shape7, c.lblTime})
        item->setVisible(true);
    window.show();

    // The clock group with a margin of the window around it.
    const QRect clock = QRect(496, 24, 210, 250);
    if (!window.window()->grab(clock).save(args[1]))
        return 1;
    std::printf("%s at %s: %s\n", qPrintable(args[1]), qPrintable(moment.toString(Qt::ISODate)),
                qPrintable(c.lblTime->caption()));
    return 0;
}
