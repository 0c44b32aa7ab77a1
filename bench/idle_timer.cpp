// The floor for idle CPU: a window of the program's size whose 1000 ms timer paints nothing.
// With the argument "paint", each tick repaints a rectangle the size of the clock's face in a
// colour of its own instead: what the plainest Qt clock costs on the same X server.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

constexpr QRect Face(504, 32, 193, 153);

class Window : public QWidget
{
public:
    int ticks = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.fillRect(Face, ticks % 2 ? Qt::yellow : Qt::white);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool paint = argc > 1 && std::strcmp(argv[1], "paint") == 0;
    Window window;
    window.setWindowTitle(QStringLiteral("idle floor"));
    window.resize(733, 499);
    window.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &window, [&window, paint] {
        ++window.ticks;
        if (paint)
            window.update(Face);
    });
    timer.start(1000);
    return app.exec();
}
