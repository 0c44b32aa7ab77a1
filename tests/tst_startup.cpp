// The window as start-up leaves it: what shows, in which colour, where the focus is, and how a
// catalogue that cannot be read ends the program before any window appears.
#include "app/start_up.h"
#include "skip.h"
#include "support.h"
#include "virtual_display.h"
#include "window/layout.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <algorithm>

#include <memory>

using namespace Qt::StringLiterals;
using namespace shoeshop;

class TestStartUp : public QObject
{
    Q_OBJECT

private:
    // A window started up and shown, as the program opens it.
    std::unique_ptr<MainWindow> startWindow(const QByteArray &catalogue)
    {
        return test::startWindow(test::writeCatalogue(dir_, catalogue));
    }

    QTemporaryDir dir_;

private Q_SLOTS:
    // The advice follows the kind of failure: only a missing catalogue is to be made or copied
    // from the sample; one held, denied, broken or too large is there, and copying over it would
    // lose the shop's own list.
    // A dialog keeps each path whole on its line, and shows the rest as it is written.
    void theDialogKeepsPathsWhole()
    {
        const QString path = QDir::toNativeSeparators(u"C:/VBFiles/VProg1/Shoes.Txt"_s);
        const QString sample = QDir::toNativeSeparators(u"C:/Program Files/Shoe Shop/Shoes.Txt"_s);
        const QString text = withUnbrokenPaths(
            u"Copy "_s + sample + u" to "_s + path + u" & edit it."_s,
            {u"C:/VBFiles/VProg1/Shoes.Txt"_s, u"C:/Program Files/Shoe Shop/Shoes.Txt"_s});
        // Laid out in a width far narrower than a path, the text breaks only where it may.
        QTextLayout layout(text, QFont());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(10);
            lines << text.mid(line.textStart(), line.textLength()).trimmed().remove(QChar(0x2060));
        }
        layout.endLayout();
        const auto whole = [](QString s) { return s.replace(QChar(QChar::Nbsp), u' '); };
        QVERIFY2(lines.contains(sample) || std::any_of(lines.begin(), lines.end(),
                                                       [&](auto l) { return whole(l) == sample; }),
                 qPrintable(lines.join(u" | "_s)));
        QVERIFY2(lines.contains(path), qPrintable(lines.join(u" | "_s)));
        QVERIFY(text.endsWith(u" & edit it."_s));
    }

    void adviceFitsTheFailure_data()
    {
        using enum catalogue::Failure;
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("never");
        const QString sample = u"/usr/share/doc/shoeshop/examples/Shoes.Txt"_s;
        const QStringList copy{u"copy"_s, u"Make one"_s};
        QTest::newRow("missing, a sample installed")
            << int(Missing) << sample << QStringList{u"plain text file"_s, u"copy "_s + sample}
            << QStringList{};
        QTest::newRow("missing, no sample")
            << int(Missing) << QString() << QStringList{u"Make one at"_s} << QStringList{};
        QTest::newRow("no right to read it")
            << int(Denied) << sample << QStringList{u"may not read"_s, u"must let you read"_s}
            << copy;
        QTest::newRow("held by another program")
            << int(Held) << sample
            << QStringList{u"Another program has the catalogue open"_s, u"Close"_s,
                           u"start the program again"_s}
            << copy;
        QTest::newRow("a read failed part way")
            << int(Broken) << sample
            << QStringList{u"could not be read to its end"_s, u"connection"_s, u"disk"_s} << copy;
        QTest::newRow("too large or too many brands")
            << int(TooLarge) << sample
            << QStringList{u"10,000 brands"_s, u"may not be the brand catalogue"_s} << copy;
        QTest::newRow("several names match")
            << int(Ambiguous) << sample << QStringList{u"rename the others"_s} << copy;
    }

    void adviceFitsTheFailure()
    {
        QFETCH(int, kind);
        QFETCH(QString, sample);
        QFETCH(QStringList, says);
        QFETCH(QStringList, never);
        const QString advice = adviceFor(catalogue::Failure(kind), sample);
        for (const QString &words : says)
            QVERIFY2(advice.contains(words), qPrintable(advice));
        for (const QString &words : never)
            QVERIFY2(!advice.contains(words), qPrintable(advice));
    }

    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        test::prepareTestApplication();
    }

    void startState_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<qint64>("back"); // -1: the control has no back colour to check

        const auto row = [](const char *name, bool visible, qint64 back = -1) {
            QTest::newRow(name) << QString::fromLatin1(name) << visible << back;
        };
        using namespace Colors;
        // The brand step, the picture and the exit button are all that shows.
        row("lblBrand", true, Red);
        row("Shape1", true);
        row("lstBrands", true, Yellow);
        row("Image1", true);
        row("cmdExit", true, Red);
        // The later steps wait hidden, in the colours of the layout.
        row("lblSize", false, ButtonFace);
        row("Shape10", false);
        row("frmSize", false);
        row("optSize[0]", false);
        row("optSize[1]", false);
        row("Shape2", false, ButtonFace);
        row("frmAdultStyles", false);
        row("chkAdult[0]", false);
        row("chkAdult[4]", false);
        row("frmChildStyles", false);
        row("chkChild[2]", false);
        row("Shape4", false, ButtonFace);
        row("frmQuantity", false);
        row("optAmount[1]", false);
        row("optAmount[4]", false);
        row("Shape3", false, ButtonFace);
        row("cmdReorder", false, Highlight);
        row("cmdCalculate", false, Highlight);
        row("cmdClear", false, Highlight);
        row("Shape6", false, ButtonFace);
        row("lblTotalCost", false, Yellow);
        row("Shape5", false);
        row("lblGreeting", false, Yellow);
        row("Shape9", false);
        // The clock ticks from start-up on, unseen.
        row("LineHour", false);
        row("LineMinute", false);
        row("LineSecond", false);
        row("Shape8", false);
        row("lblTime", false, Yellow);
        row("Shape7", false);
    }

    void startState()
    {
        QFETCH(QString, control);
        QFETCH(bool, visible);
        QFETCH(qint64, back);

        auto window = startWindow("ONE\r\nTWO\r\nTHREE\r\n");
        const test::Seen seen = test::seen(*window, control);
        QCOMPARE(seen.visible, visible);
        if (back >= 0) {
            QVERIFY(seen.back.has_value());
            QCOMPARE(qint64(*seen.back), back);
        }
    }

    void startUpStartsTheClockAndLeavesTextsEmpty()
    {
        auto window = startWindow("ONE\r\n");
        Controls &c = window->controls();
        QVERIFY(c.Timer1->isActive());
        QCOMPARE(c.Timer1->interval(), 1000);
        QCOMPARE(c.Timer1->timerType(), Qt::PreciseTimer);
        QVERIFY(c.lblTotalCost->caption().isEmpty());
        QVERIFY(c.lblGreeting->caption().isEmpty());
        // The hands stand as created until the first tick moves them.
        QCOMPARE(c.LineSecond->x2(), 7920.0f);
        QCOMPARE(c.LineMinute->x2(), 10320.0f);
        QCOMPARE(c.LineHour->y2(), 2520.0f);
    }

    void brandListHoldsTheCatalogueInFileOrder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("three lines") << QByteArray("NIKE\r\nPUMA\r\nASICS\r\n")
                                     << QStringList{u"NIKE"_s, u"PUMA"_s, u"ASICS"_s};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("markup is text")
            << QByteArray("<b>x</b>,&amp;\r\n") << QStringList{u"<b>x</b>"_s, u"&amp;"_s};
    }

    void brandListHoldsTheCatalogueInFileOrder()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);

        auto window = startWindow(file);
        BrandList *list = window->controls().lstBrands;
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown << list->item(row);
        QCOMPARE(shown, entries);
        QVERIFY(!list->selectionModel()->hasSelection());
        QVERIFY(list->isVisible());
    }

    void windowFrame()
    {
        auto window = startWindow("ONE\r\n");
        QWidget *w = window->window();
        QCOMPARE(w->windowTitle(), u"   WELCOME TO THE TARVELLINO ATHLETIC SHOE SHOP"_s +
                                       QString(47, u' ') + u"[UPDATED: 01.28.06]"_s);
        QCOMPARE(w->windowTitle().size(), 113);
        QCOMPARE(w->size(), QSize(733, 499));
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(w->minimumSize() != w->maximumSize()); // the frame stays resizable
        const QRect screen = w->screen()->availableGeometry();
        QVERIFY(qAbs(w->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(w->geometry().center().y() - screen.center().y()) <= 1);
    }

    // The window's icon is drawn at each size a title bar, task bar or task switcher asks for,
    // not one size scaled up or down.
    void windowIconHasEachDrawnSize_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 24, 32, 48, 64})
            QTest::addRow("%d px", size) << size;
    }

    void windowIconHasEachDrawnSize()
    {
        QFETCH(int, size);
        const QIcon icon = qApp->windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage drawn(u":/shoeshop/shoeshop-%1.png"_s.arg(size));
        QVERIFY(!drawn.isNull());
        const QImage given = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(given.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void resizingMovesNoControl()
    {
        auto window = startWindow("ONE\r\n");
        Controls &c = window->controls();
        const QRect list = c.lstBrands->geometry();
        const QRect exit = c.cmdExit->geometry();
        window->window()->resize(900, 650);
        QCOMPARE(c.lstBrands->geometry(), list);
        QCOMPARE(c.cmdExit->geometry(), exit);
        window->window()->resize(300, 200);
        QCOMPARE(c.cmdExit->geometry(), exit);
    }

    void focusStartsInTheBrandListAndTabFollowsTheTabPositions()
    {
        auto window = startWindow("ONE\r\nTWO\r\n");
        Controls &c = window->controls();
        QTRY_COMPARE(QApplication::focusWidget(), c.lstBrands);

        QStringList chain;
        for (QWidget *w : window->tabChain())
            chain << w->objectName();
        QCOMPARE(chain, (QStringList{u"optAmount[3]"_s, u"chkAdult[1]"_s,  u"chkAdult[0]"_s,
                                     u"chkAdult[2]"_s,  u"chkAdult[3]"_s,  u"chkAdult[4]"_s,
                                     u"chkChild[0]"_s,  u"chkChild[1]"_s,  u"chkChild[2]"_s,
                                     u"chkChild[3]"_s,  u"chkChild[4]"_s,  u"optAmount[4]"_s,
                                     u"optAmount[2]"_s, u"optAmount[1]"_s, u"optSize[0]"_s,
                                     u"optSize[1]"_s,   u"lstBrands"_s,    u"cmdExit"_s,
                                     u"cmdClear"_s,     u"cmdCalculate"_s, u"cmdReorder"_s}));

        // Only the list and the exit button show: Tab goes between them and wraps around.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.cmdExit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.lstBrands);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), c.cmdExit);
    }

    void eachControlHasItsFontAndPlace_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("underline");
        QTest::newRow("list") << u"lstBrands"_s << QRect(16, 66, 177, 112) << 16 << false;
        QTest::newRow("frame 12 pt underlined")
            << u"frmSize"_s << QRect(32, 270, 145, 121) << 16 << true;
        QTest::newRow("frame 11.25 pt underlined")
            << u"frmAdultStyles"_s << QRect(256, 16, 209, 217) << 15 << true;
        QTest::newRow("adult FITNESS in 12 pt")
            << u"chkAdult[2]"_s << QRect(24, 100, 153, 18) << 16 << false;
        QTest::newRow("other adult styles in 11.25 pt")
            << u"chkAdult[1]"_s << QRect(24, 66, 153, 18) << 15 << false;
        QTest::newRow("children's styles in 12 pt")
            << u"chkChild[1]"_s << QRect(16, 64, 161, 18) << 16 << false;
        QTest::newRow("quantity") << u"optAmount[3]"_s << QRect(16, 53, 97, 18) << 15 << false;
        QTest::newRow("button") << u"cmdCalculate"_s << QRect(560, 296, 129, 41) << 16 << false;
    }

    void eachControlHasItsFontAndPlace()
    {
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        QFETCH(int, pixelSize);
        QFETCH(bool, underline);

        auto window = startWindow("ONE\r\n");
        auto *widget = window->window()->findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->font().pixelSize(), pixelSize);
        QCOMPARE(widget->font().underline(), underline);
        QCOMPARE(widget->font().weight(), QFont::Bold);
        QCOMPARE(widget->font().family(), u"Arial Rounded MT Bold"_s);
    }

    void missingCatalogueEndsTheProgramWithoutAWindow()
    {
        test::VirtualDisplay display;
        if (!display.isRunning())
            SKIP_UNLESS_REQUIRED(display.whyNotRunning());

        QProcess program;
        const QByteArray box = display.startProgram(program, u"none"_s, u"Shoe Shop"_s);
        if (box.isEmpty() && test::VirtualDisplay::noPrivateView(program))
            SKIP_MISSING(test::PrivateView, test::PrivateViewBroughtBy);
        QVERIFY2(!box.isEmpty(), "no message box appeared");
        // The message is up and the main window never appeared.
        QVERIFY(display.xdotool({u"search"_s, u"--name"_s, u"TARVELLINO"_s}) == std::nullopt);

        display.xdotool({u"windowfocus"_s, u"--sync"_s, QString::fromLatin1(box)});
        display.xdotool({u"key"_s, u"--window"_s, QString::fromLatin1(box), u"Return"_s});
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        const QByteArray error = program.readAllStandardError();
        QVERIFY2(error.contains("\"/VBFiles/VProg1/Shoes.Txt\""), error.constData());
        QVERIFY2(error.contains("No such file or directory"), error.constData());
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
