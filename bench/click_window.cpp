// The program's window for bench/click-ratio, made and shown as main.cpp makes it, on the catalogue
// given, under the desktop's palette or, with --darker, qt6ct's darker scheme.
//   bench_click_window CATALOGUE [--floor] [--darker]
// With --floor, a back colour that a step sets repaints the control that took it and recolours
// nothing: what is left of a step is Qt showing, hiding and painting the same controls, the floor
// that the program's own steps are measured against.
#include "app/application.h"
#include "app/main_window.h"
#include "tests/darker_palette.h"

#include <QApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

void takeOutRecolouring(shoeshop::MainWindow &window)
{
    using namespace shoeshop;
    Controls &c = window.controls();
    // Only the back colour's signal: the window's step handlers are connected from these same
    // controls to the window.
    const auto repaintOnly = [&window](auto *control, auto signal, QWidget *drawn) {
        QObject::disconnect(control, signal, &window, nullptr);
        QObject::connect(control, signal, control, [control, drawn] {
            control->update();
            drawn->update();
        });
    };
    for (Label *label : {c.lblBrand, c.lblSize, c.lblTotalCost, c.lblGreeting, c.lblTime})
        repaintOnly(label, &Label::backColorChanged, label);
    for (Shape *shape : {c.Shape1, c.Shape2, c.Shape3, c.Shape4, c.Shape5, c.Shape6, c.Shape7,
                         c.Shape8, c.Shape9, c.Shape10})
        repaintOnly(shape, &Shape::backColorChanged, shape);
    for (CommandButton *button : {c.cmdReorder, c.cmdCalculate, c.cmdClear, c.cmdExit})
        repaintOnly(button, &CommandButton::backColorChanged, button);
    // The rows are drawn on the list's viewport.
    repaintOnly(c.lstBrands, &BrandList::backColorChanged, c.lstBrands->viewport());
}

} // namespace

int main(int argc, char *argv[])
{
    shoeshop::endWhenMemoryRunsOut();
    QApplication app(argc, argv);
    shoeshop::prepareApplication(app);
    const QStringList arguments = app.arguments();
    if (arguments.contains(u"--darker"_s))
        QApplication::setPalette(darkerPalette());
    shoeshop::MainWindow window(arguments.value(1));
    if (window.load())
        return 1;
    if (arguments.contains(u"--floor"_s))
        takeOutRecolouring(window);
    window.show();
    return app.exec();
}
