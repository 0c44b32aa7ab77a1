// The bare reference for bench/click-ratio: a Qt window of the program's size whose push button
// shows or hides a label, the button where the program has RE-ORDER and the label where it shows
// the total, in the window's face. With --darker, under qt6ct's darker scheme.
#include "tests/darker_palette.h"
#include "window/layout.h"
#include "window/units.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    using namespace shoeshop;
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(u"Fusion"_s));
    if (app.arguments().contains(u"--darker"_s))
        QApplication::setPalette(darkerPalette());
    QWidget window;
    window.setWindowTitle(u"click bare"_s);
    QFont font(u"Quicksand"_s);
    font.setPixelSize(layout::pixelSize(layout::FontRole::Window));
    font.setWeight(QFont::Bold);
    window.setFont(font);
    window.resize(toPixels(layout::ClientWidth), toPixels(layout::ClientHeight));
    QPushButton button(u"RE-ORDER"_s, &window);
    button.setGeometry(toPixels(layout::control(u"cmdReorder").rect));
    QLabel label(u"YOUR PURCHASE TODAY TOTALS:\n$300.00"_s, &window);
    label.setGeometry(toPixels(layout::control(u"lblTotalCost").rect));
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.hide();
    QObject::connect(&button, &QPushButton::clicked, &label,
                     [&label] { label.setVisible(!label.isVisible()); });
    window.show();
    return app.exec();
}
