// The floor for idle CPU: a window of the program's size whose 1000 ms timer paints nothing, the
// least a program that wakes each second for its clock costs on the same X server.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("idle floor"));
    window.resize(733, 499);
    window.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, &window, [&ticks] { ++ticks; });
    timer.start(1000);
    return app.exec();
}
