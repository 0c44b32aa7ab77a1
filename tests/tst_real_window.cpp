// The real program on a real X server: started with its catalogue at the fixed path (in a
// private view of it), clicked through one order by xdotool, and read back by its pixels.
#include "skip.h"
#include "virtual_display.h"
#include "window/layout.h"
#include "window/units.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

// A point on the coloured band that a backdrop shows around what it holds.
QPoint onBand(QStringView backdrop)
{
    const QRect r = layout::onWindow(backdrop);
    return {r.left() + 4, r.center().y()};
}

// Near the right edge of an option button or check box, beside its short caption: the whole
// rectangle takes the click.
QPoint besideCaption(QStringView name, int index)
{
    const QRect r = layout::onWindow(name, index);
    return {r.right() - 2, r.center().y()};
}

// Inside a label, clear of its text, which is centred from the top.
QPoint labelCorner(QStringView label)
{
    const QRect r = layout::onWindow(label);
    return {r.left() + 1, r.bottom() - 1};
}

struct Check
{
    const char *what;
    QPoint at;
    QColor colour;
};

const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

} // namespace

class TestRealWindow : public QObject
{
    Q_OBJECT

    QImage shoot(const test::VirtualDisplay &display, const QByteArray &window)
    {
        QProcess import;
        import.setProcessEnvironment(display.environment());
        import.start(u"import"_s, {u"-window"_s, QString::fromLatin1(window), u"png:-"_s});
        if (!import.waitForFinished(15000))
            return {};
        return QImage::fromData(import.readAllStandardOutput(), "PNG");
    }

    void click(const test::VirtualDisplay &display, const QByteArray &window, QPoint at)
    {
        display.xdotool({u"mousemove"_s, u"--window"_s, QString::fromLatin1(window),
                         QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s});
    }

    // Waits until every check holds, then reports the first that does not. The wait is long: on
    // a busy machine each screenshot alone can take a second.
    void expect(const test::VirtualDisplay &display, const QByteArray &window,
                const QList<Check> &checks)
    {
        QImage image;
        const auto allHold = [&] {
            image = shoot(display, window);
            for (const Check &check : checks) {
                if (image.pixelColor(check.at) != check.colour)
                    return false;
            }
            return true;
        };
        if (QTest::qWaitFor(allHold, 15000))
            return;
        for (const Check &check : checks) {
            const QColor seen = image.pixelColor(check.at);
            QVERIFY2(seen == check.colour,
                     qPrintable(u"%1 at (%2, %3) is %4, not %5"_s.arg(QLatin1StringView(check.what))
                                    .arg(check.at.x())
                                    .arg(check.at.y())
                                    .arg(seen.name(), check.colour.name())));
        }
    }

private Q_SLOTS:
    void anOrderClickedThroughShowsEachStep()
    {
        test::VirtualDisplay display;
        if (!display.isRunning())
            SKIP_UNLESS_REQUIRED(display.whyNotRunning());
        QTemporaryDir dir;
        QProcess program;
        const QByteArray window =
            display.startProgram(program, dir, "ADIDAS\r\nASICS\r\nBROOKS\r\n", u"TARVELLINO"_s);
        if (window.isEmpty() && test::VirtualDisplay::noPrivateView(program))
            SKIP_MISSING(test::PrivateView, test::PrivateViewBroughtBy);
        QVERIFY2(!window.isEmpty(), "the window did not appear");

        // Mapped is not painted: on a busy machine the first shot can come before the first
        // paint, so wait for the opening state before reading the surface's colour from it.
        expect(
            display, window,
            {{"brand prompt", labelCorner(u"lblBrand"), Red},
             {"brand list", layout::onWindow(u"lstBrands").bottomLeft() + QPoint(4, -4), Yellow}});
        const QImage first = shoot(display, window);
        QCOMPARE(first.size(), QSize(733, 499));
        const QColor face = first.pixelColor(5, 495); // bare surface, bottom left
        const QPoint underPicture(layout::onWindow(u"Shape8").center().x(),
                                  layout::onWindow(u"Shape8").bottom() + 6);
        QVERIFY(first.pixelColor(underPicture) != face); // the picture covers the clock

        const QRect list = layout::onWindow(u"lstBrands");
        click(display, window, {list.left() + 30, list.top() + 10});
        expect(display, window,
               {{"size prompt", labelCorner(u"lblSize"), Red},
                {"size backdrop", onBand(u"Shape2"), Yellow},
                {"brand prompt", labelCorner(u"lblBrand"), face}});

        click(display, window, besideCaption(u"optSize", 0));
        expect(display, window,
               {{"style backdrop", onBand(u"Shape4"), Yellow},
                {"buttons' backdrop", onBand(u"Shape6"), Yellow},
                {"size backdrop", onBand(u"Shape2"), face},
                {"clock face",
                 QPoint(layout::onWindow(u"Shape8").left() + 1,
                        layout::onWindow(u"Shape8").center().y()),
                 Blue},
                {"where the picture was", underPicture, face}});

        click(display, window, besideCaption(u"chkAdult", 0));
        expect(display, window,
               {{"quantity backdrop", onBand(u"Shape3"), Yellow},
                {"style backdrop", onBand(u"Shape4"), face}});

        click(display, window, besideCaption(u"optAmount", 1));
        expect(display, window, {{"quantity backdrop", onBand(u"Shape3"), face}});

        click(display, window, layout::onWindow(u"cmdCalculate").center());
        expect(display, window,
               {{"total", labelCorner(u"lblTotalCost"), Yellow},
                {"thank-you line", labelCorner(u"lblGreeting"), Yellow}});

        click(display, window, layout::onWindow(u"cmdReorder").center());
        expect(display, window,
               {{"brand list", layout::onWindow(u"lstBrands").bottomLeft() + QPoint(4, -4), Yellow},
                {"total hidden", labelCorner(u"lblTotalCost"), face},
                {"brand prompt stays grey", labelCorner(u"lblBrand"), face}});
        QVERIFY(shoot(display, window).pixelColor(underPicture) != face);

        click(display, window, layout::onWindow(u"cmdExit").center());
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitCode(), 0);
    }

    // A desktop theme reloaded while the program runs: qt6ct's settings changed from a dark
    // scheme to a light one make Qt set its palette anew, on the application and on every
    // widget. The list stays yellow while it waits for a brand, and CLEAR FORM turns it yellow
    // again after one.
    void aThemeReloadedKeepsTheOrdersColors()
    {
        if (QStandardPaths::findExecutable(u"qt6ct"_s).isEmpty())
            SKIP_MISSING("qt6ct", "scripts/install-deps: package qt6ct");
        test::VirtualDisplay display;
        if (!display.isRunning())
            SKIP_UNLESS_REQUIRED(display.whyNotRunning());
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkpath(u"qt6ct"_s));
        const auto useScheme = [&](const char *scheme) {
            // Written whole and then renamed, as the settings program saves.
            QFile file(config.filePath(u"qt6ct/qt6ct.conf.new"_s));
            return file.open(QIODevice::WriteOnly) &&
                   file.write("[Appearance]\ncustom_palette=true\nstyle=Fusion\n"
                              "color_scheme_path=/usr/share/qt6ct/colors/" +
                              QByteArray(scheme) + ".conf\n") > 0 &&
                   file.flush() &&
                   std::rename(qPrintable(file.fileName()),
                               qPrintable(config.filePath(u"qt6ct/qt6ct.conf"_s))) == 0;
        };
        QVERIFY(useScheme("darker"));
        // The program's environment is this test's own, with the display's.
        qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const auto restore = qScopeGuard([] {
            qunsetenv("QT_QPA_PLATFORMTHEME");
            qunsetenv("XDG_CONFIG_HOME");
        });
        QTemporaryDir dir;
        QProcess program;
        const QByteArray window =
            display.startProgram(program, dir, "ADIDAS\r\nASICS\r\nBROOKS\r\n", u"TARVELLINO"_s);
        if (window.isEmpty() && test::VirtualDisplay::noPrivateView(program))
            SKIP_MISSING(test::PrivateView, test::PrivateViewBroughtBy);
        QVERIFY2(!window.isEmpty(), "the window did not appear");

        const QPoint listCorner = layout::onWindow(u"lstBrands").bottomLeft() + QPoint(4, -4);
        expect(display, window, {{"brand list", listCorner, Yellow}});
        const QColor darkFace = shoot(display, window).pixelColor(5, 495);
        QVERIFY(useScheme("airy"));
        QColor face;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         face = shoot(display, window).pixelColor(5, 495);
                         return face != darkFace;
                     },
                     15000),
                 "the program did not take the light scheme");
        expect(display, window, {{"brand list, reloaded", listCorner, Yellow}});

        const QRect list = layout::onWindow(u"lstBrands");
        click(display, window, {list.left() + 30, list.top() + 10});
        expect(display, window, {{"size prompt", labelCorner(u"lblSize"), Red}});
        click(display, window, layout::onWindow(u"cmdClear").center());
        expect(display, window, {{"brand list, cleared", listCorner, Yellow}});

        click(display, window, layout::onWindow(u"cmdExit").center());
        QVERIFY(program.waitForFinished(15000));
    }
};

QTEST_MAIN(TestRealWindow)
#include "tst_real_window.moc"
