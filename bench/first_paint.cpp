// Start-up to the window's first paint, for whole-process timing. Built twice: as the program's
// own window (reading the catalogue given as the first argument), and as the floor to compare
// with, a bare window of the same size that draws one line of text in the window's font.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#ifdef SHOESHOP_WINDOW
#include "app/application.h"
#include "app/main_window.h"
#else
#include <QFont>
#endif

namespace {

// Ends the process once the window has painted for the first time.
class QuitAfterFirstPaint : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

#ifndef SHOESHOP_WINDOW
class TextWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawText(QPoint(16, 40), QStringLiteral("CHOOSE YOUR SHOE BRAND:"));
    }
};
#endif

} // namespace

int main(int argc, char *argv[])
{
#ifdef SHOESHOP_WINDOW
    shoeshop::endWhenMemoryRunsOut();
#endif
    QApplication app(argc, argv);
    QuitAfterFirstPaint quitter;
#ifdef SHOESHOP_WINDOW
    shoeshop::prepareApplication(app);
    shoeshop::MainWindow window(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (window.load())
        return 1;
    window.window()->installEventFilter(&quitter);
    window.show();
#else
    TextWindow window;
    QFont font(QStringLiteral("Quicksand"));
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    window.setFont(font);
    window.resize(733, 499);
    window.installEventFilter(&quitter);
    window.show();
#endif
    return app.exec();
}
