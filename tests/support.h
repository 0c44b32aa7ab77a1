// Drives the window as a customer does, with real clicks where each control shows: used by the
// tests that walk through an order.
#pragma once

#include "app/main_window.h"

#include <QStringList>
#include <QTest>

namespace shoeshop::test {

using namespace Qt::StringLiterals;

// Clicks the control where it shows on the window, as a pointer would; false, and no click,
// when it is hidden or something else lies on top there.
inline bool click(MainWindow &window, QWidget *control)
{
    QWidget *top = window.window();
    const QPoint at = control->mapTo(top, control->rect().center());
    if (top->childAt(at) != control)
        return false;
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    return true;
}

inline QPoint brandPoint(MainWindow &window, int row)
{
    BrandList *list = window.controls().lstBrands;
    return list->visualRect(list->model()->index(row, 0)).center();
}

inline bool clickBrand(MainWindow &window, int row)
{
    BrandList *list = window.controls().lstBrands;
    const QPoint at = brandPoint(window, row);
    if (window.window()->childAt(list->viewport()->mapTo(window.window(), at)) != list->viewport())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// Actions name what the customer clicks: "brand 1", "ADULTS", "CHILDREN", "style 3",
// "quantity 2", "calculate", "re-order", "clear".
inline bool act(MainWindow &window, const QString &action)
{
    Controls &c = window.controls();
    const QStringList words = action.split(u' ');
    const int n = words.value(1).toInt();
    if (words[0] == u"brand")
        return clickBrand(window, n);
    if (action == u"ADULTS")
        return click(window, c.optSize[0]);
    if (action == u"CHILDREN")
        return click(window, c.optSize[1]);
    if (words[0] == u"style")
        return click(window, c.chkAdult[std::size_t(n)]);
    if (words[0] == u"quantity")
        return click(window, c.optAmount[std::size_t(n)]);
    if (action == u"calculate")
        return click(window, c.cmdCalculate);
    if (action == u"re-order")
        return click(window, c.cmdReorder);
    if (action == u"clear")
        return click(window, c.cmdClear);
    qWarning("unknown action %s", qPrintable(action));
    return false;
}

inline void actAll(MainWindow &window, const QStringList &actions)
{
    for (const QString &action : actions)
        QVERIFY2(act(window, action), qPrintable(u"cannot click: "_s + action));
}

} // namespace shoeshop::test
