// What the tests that run the window share: a catalogue written into a temporary folder, the
// window started from it as the program starts it, the checkout's pause taken away, real clicks
// where each control shows, what a person sees of a control, and exact comparisons.
#pragma once

#include "app/application.h"
#include "app/main_window.h"
#include "order/checkout.h"
#include "window/controls.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace shoeshop::test {

using namespace Qt::StringLiterals;

inline void noPause(quint32) {}

// Once per test program: the application as the program prepares it, a locale whose texts the
// tests know, and a checkout that does not wait its second.
inline void prepareTestApplication()
{
    prepareApplication(*qApp);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    order::replaceSleeperForTesting(noPause);
}

// An en_US text of a time of day, written with a space before AM or PM, as the Qt the test runs
// on writes it: Qt 6.8's locale data puts U+202F, a narrow no-break space, there. The space is
// taken from the locale's own short time format ("h:mm AP"), so that a test expects that Qt's
// text and not a copy of one version's.
inline QString usText(QString text)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString format = us.timeFormat(QLocale::ShortFormat);
    const qsizetype period = format.lastIndexOf(u'A', -1, Qt::CaseInsensitive);
    if (period < 1)
        qFatal("en_US writes no AM or PM after the time: %s", qPrintable(format));
    const QChar space = format.at(period - 1);
    text.replace(u" AM"_s, space + us.amText());
    text.replace(u" PM"_s, space + us.pmText());
    return text;
}

// Writes the catalogue as Shoes.Txt in the folder and returns its path.
inline QString writeCatalogue(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(u"Shoes.Txt"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test catalogue %s", qPrintable(path));
    return path;
}

enum class Show {
    No,      // started up, never shown
    Exposed, // on the screen
    Active,  // on the screen and active, so that keys reach it
};

// The window after start-up from the catalogue, shown as asked; with the clock stopped only the
// test ticks.
inline std::unique_ptr<MainWindow> startWindow(const QString &cataloguePath,
                                               Show show = Show::Active, bool clockStopped = false)
{
    auto window = std::make_unique<MainWindow>(cataloguePath);
    if (const auto error = window->load())
        qWarning("start-up failed: %s", qPrintable(error->error));
    if (clockStopped)
        window->controls().Timer1->stop();
    if (show == Show::No)
        return window;
    window->show();
    if (show == Show::Exposed) {
        if (!QTest::qWaitForWindowExposed(window->window()))
            qWarning("the window was not exposed");
        return window;
    }
    window->window()->activateWindow();
    // Keys and focus reach the window only while it is active.
    if (!QTest::qWaitForWindowActive(window->window()))
        qWarning("the window did not become active; clicks, keys and focus may go astray");
    return window;
}

// Floats compared to the last bit, as the clock's hands must be: QCOMPARE on floats is fuzzy
// and would let a rounding slip through.
inline bool sameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline QByteArray bitsMismatch(const char *what, float actual, float expected)
{
    return QByteArray(what) + " is " + QByteArray::number(actual, 'g', 17) + ", expected " +
           QByteArray::number(expected, 'g', 17);
}

// A NaN expected value is one that the row does not pin down.
#define COMPARE_BITS(what, actual, expected)                                                       \
    do {                                                                                           \
        if (!std::isnan(expected))                                                                 \
            QVERIFY2(shoeshop::test::sameBits(actual, expected),                                   \
                     shoeshop::test::bitsMismatch(what, actual, expected).constData());            \
    } while (false)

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

// What a person sees of one control, by its name: whether it shows, and the back colour of the
// colour-bearing ones.
struct Seen
{
    bool visible = false;
    std::optional<Color> back;
};

inline Seen seen(MainWindow &window, const QString &name)
{
    auto *widget = window.findChild<QWidget *>(name);
    if (!widget) {
        qWarning("no control named %s", qPrintable(name));
        return {};
    }
    Seen s{widget->isVisible(), std::nullopt};
    if (auto *shape = qobject_cast<Shape *>(widget))
        s.back = shape->backColor();
    else if (auto *label = qobject_cast<Label *>(widget))
        s.back = label->backColor();
    else if (auto *button = qobject_cast<CommandButton *>(widget))
        s.back = button->backColor();
    else if (auto *list = qobject_cast<BrandList *>(widget))
        s.back = list->backColor();
    return s;
}

} // namespace shoeshop::test
