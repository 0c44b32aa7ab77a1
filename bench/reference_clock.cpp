// The reference for the shown clock's idle processor time: an analog clock as Qt programs commonly
// draw one. A window of the clock face's size (2895 x 2295 twips at 15 twips a pixel) that a
// 1000 ms timer asks to repaint whole; each paint, antialiased, draws twelve hour marks, sixty
// minute marks and three polygon hands turned to the current time.
#include <QApplication>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

class ReferenceClock : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        // Hands on a face 200 units across, pointing to twelve before they are turned.
        static constexpr QPoint HourHand[] = {{6, 7}, {-6, 7}, {0, -45}};
        static constexpr QPoint MinuteHand[] = {{5, 7}, {-5, 7}, {0, -72}};
        static constexpr QPoint SecondHand[] = {{2, 8}, {-2, 8}, {0, -88}};

        const QTime now = QTime::currentTime();
        const int side = std::min(width(), height());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(side / 200.0, side / 200.0);
        painter.setPen(Qt::NoPen);

        const auto hand = [&painter](const QColor &colour, qreal degrees, const QPoint(&shape)[3]) {
            painter.save();
            painter.setBrush(colour);
            painter.rotate(degrees);
            painter.drawConvexPolygon(shape, 3);
            painter.restore();
        };
        hand(Qt::black, 30.0 * (now.hour() + now.minute() / 60.0), HourHand);
        hand(Qt::darkBlue, 6.0 * (now.minute() + now.second() / 60.0), MinuteHand);
        hand(Qt::red, 6.0 * now.second(), SecondHand);

        painter.setPen(Qt::black);
        for (int i = 0; i < 12; ++i) {
            painter.drawLine(88, 0, 96, 0);
            painter.rotate(30.0);
        }
        painter.setPen(Qt::darkGray);
        for (int i = 0; i < 60; ++i) {
            painter.drawLine(92, 0, 96, 0);
            painter.rotate(6.0);
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ReferenceClock clock;
    clock.setWindowTitle(QStringLiteral("reference clock"));
    clock.resize(193, 153);
    clock.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &clock, qOverload<>(&QWidget::update));
    timer.start(1000);
    return app.exec();
}
