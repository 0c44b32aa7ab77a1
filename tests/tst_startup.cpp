// The window as start-up leaves it: what shows, in which colour, where the focus is, and how a
// catalogue that cannot be read ends the program before any window appears.
#include "app/start_up.h"
#include "skip.h"
#include "support.h"
#include "virtual_display.h"
#include "window/layout.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <algorithm>

#include <memory>

using namespace Qt::StringLiterals;
using namespace shoeshop;

// Three groups of tests share this class. The first calls shownWithPaths, startUpDialog and
// adviceFor directly and opens no main window. The second opens a fresh MainWindow through
// startWindow for almost every check and reads it back by control name or through controls(). The
// last runs the real program on a virtual display with no catalogue. Qt Test calls initTestCase
// before the others wherever it stands, so dir_ is known to be valid before startWindow writes
// there.
class TestStartUp : public QObject
{
    Q_OBJECT

private:
    // A window started up and shown, as the program opens it.
    std::unique_ptr<MainWindow> startWindow(const QByteArray &catalogue)
    {
        // Called anew by each test or data row, so a window changed by one check is never seen by
        // the next.
        return test::startWindow(test::writeCatalogue(dir_, catalogue));
    }

    // Lives as long as the test object, so a catalogue written here outlasts the window that was
    // started from it.
    QTemporaryDir dir_;

private Q_SLOTS:
    // A path in the dialog breaks across lines only after a separator that ends a name, however
    // narrow the line: never inside a name, at a space, after a drive's colon or the root.
    void aShownPathBreaksOnlyAfterASeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("pieces"); // the path's lines, laid out one name a line
        // The leading slash ends no name, so it stays with VBFiles instead of making a line of its
        // own.
        QTest::newRow("Linux") << u"/VBFiles/VProg1/Shoes.Txt"_s
                               << QStringList{u"/VBFiles/"_s, u"VProg1/"_s, u"Shoes.Txt"_s};
        // The first break comes after the backslash, not after the colon, and the spaces inside
        // the two folder names give none.
        QTest::newRow("Windows, with spaces")
            << u"C:\\Program Files\\Shoe Shop\\Shoes.Txt"_s
            << QStringList{u"C:\\"_s, u"Program Files\\"_s, u"Shoe Shop\\"_s, u"Shoes.Txt"_s};
        // Neither of the two leading backslashes ends a name, so the first piece runs on to the
        // separator after the server.
        QTest::newRow("a share") << u"\\\\server\\shop\\Shoes.Txt"_s
                                 << QStringList{u"\\\\server\\"_s, u"shop\\"_s, u"Shoes.Txt"_s};
        // Where a line breaks by itself: after a hyphen, before a digit.
        QTest::newRow("hyphens and digits")
            << u"/srv/shoe-shop/2026-01/Shoes.Txt"_s
            << QStringList{u"/srv/"_s, u"shoe-shop/"_s, u"2026-01/"_s, u"Shoes.Txt"_s};
    }

    // Marks the path in a sentence, lets Qt break the result wherever it may, and turns each line
    // back into plain text to compare with the expected pieces.
    void aShownPathBreaksOnlyAfterASeparator()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, pieces);
        const QString text = u"Copy "_s + path + u" & edit it."_s;
        const ShownText shown = shownWithPaths(text, {path});
        // The added list runs in step with the shown text, one entry a character. The plain
        // function takes positions in the shown text, and over the whole of it must give back the
        // text that went in.
        QCOMPARE(shown.added.size(), std::size_t(shown.text.size()));
        QCOMPARE(shown.plain(0, shown.text.size()), text);

        // Laid out 1 px wide, the text breaks at every place it may.
        QTextLayout layout(shown.text, QFont());
        QTextOption option;
        // WordWrap breaks only at permitted places and lets a longer word run over the width. A
        // mode that breaks anywhere would split names at 1 px and prove nothing.
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line's start and length are read, since it
            // decides how much text the line takes.
            line.setLineWidth(1);
            // Positions count the characters of the shown text, so the piece goes through plain
            // rather than being cut out of the original text. Trimming drops the space a line such
            // as "Copy " ends with.
            lines << shown.plain(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // For the Linux row this makes seven lines: Copy, /VBFiles/, VProg1/, Shoes.Txt, &, edit
        // and it. The words around the path still break at their spaces.
        const QStringList expected =
            QStringList{u"Copy"_s} + pieces + QStringList{u"&"_s, u"edit"_s, u"it."_s};
        QCOMPARE(lines, expected);
    }

    // What assistive tools read and what Ctrl+C copies is the text as written: a reader spelt a
    // path that held a word joiner between every two of its letters, and a copied path with
    // them in it was no path to cmd.exe.
    void theDialogIsReadAndCopiedAsWritten()
    {
        // The sample's folder has a space in its name, so a space inside a path is covered too. On
        // Windows both paths get backslashes.
        const QString sample = QDir::toNativeSeparators(u"/opt/Shoe Shop/share/Shoes.Txt"_s);
        const QString place = QDir::toNativeSeparators(u"/VBFiles/VProg1/Shoes.Txt"_s);
        const QString error = u"Cannot read the brand catalogue \""_s + place + u"\": gone"_s;
        const QString advice =
            u"To start from the sample, copy it there:\n    cp "_s + sample + u" "_s + place;
        const auto dialog = startUpDialog(error, advice, {place, sample});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        // True when the text holds none of the three characters that steer line breaks in the
        // shown form.
        const auto asWritten = [](const QString &text) {
            return !text.contains(WordJoiner) && !text.contains(BreakOpportunity) &&
                   !text.contains(QChar(QChar::Nbsp));
        };
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(dialog.get());
        QCOMPARE(box->role(), QAccessible::AlertMessage);
        // The list grows while it is walked, which visits the dialog and then its descendants
        // level by level. The index and the size are read afresh each time round; iterators would
        // not survive the appends.
        QList<QAccessibleInterface *> all{box};
        for (qsizetype i = 0; i < all.size(); ++i) {
            for (int child = 0; child < all[i]->childCount(); ++child)
                all << all[i]->child(child);
        }
        QStringList read;
        for (QAccessibleInterface *each : std::as_const(all)) {
            for (const auto t : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                 QAccessible::Help}) {
                QVERIFY2(asWritten(each->text(t)), qPrintable(each->text(t)));
                read << each->text(t);
            }
        }
        // On a string list, contains matches whole entries, so the error must be read out as one
        // unbroken text and not in parts.
        QVERIFY(read.contains(error));
        QVERIFY(read.contains(advice));

        // Ctrl+C with nothing selected takes both texts; with part of a text selected, that
        // part, as written.
        QClipboard *clipboard = QGuiApplication::clipboard();
        QTest::keyClick(dialog.get(), Qt::Key_C, Qt::ControlModifier);
        // With no selection the two texts are joined by a blank line, error first.
        QCOMPARE(clipboard->text(), error + u"\n\n"_s + advice);
        QLabel *adviceLabel = nullptr;
        // The label is found by its accessible name because that holds the advice as written,
        // while its text may hold the added characters.
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->accessibleName() == advice)
                adviceLabel = label;
        }
        QVERIFY(adviceLabel);
        // Marks the same advice with the same paths again, to work out where the command's
        // arguments lie in the shown text. A selection in the label counts those characters, not
        // the ones of the plain advice.
        const ShownText shown = shownWithPaths(advice, {place, sample});
        // The 3 steps over "cp " itself, so the selection starts at the sample's path and runs to
        // the end of the text.
        const qsizetype from = shown.text.indexOf(u"cp "_s) + 3;
        const qsizetype length = shown.text.size() - from;
        adviceLabel->setSelection(int(from), int(length));
        // Checks the range by itself first, so that a wrong range is not mistaken for a fault in
        // copying.
        QCOMPARE(shown.plain(from, length), sample + u" "_s + place);
        QTest::keyClick(adviceLabel, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), sample + u" "_s + place);
        // What the label's own copy takes (its menu's Copy, the selection X11 keeps) is made
        // plain as it arrives.
        clipboard->setText(adviceLabel->selectedText());
        // Retries while the event loop runs, since the clipboard's text may be replaced a moment
        // after it was set.
        QTRY_COMPARE(clipboard->text(), sample + u" "_s + place);
    }

    // A long path is broken, never cut: every line of each text fits in the dialog.
    void aLongPathIsNeverCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("136 characters") << 136;
        QTest::newRow("182 characters") << 182;
        QTest::newRow("600 characters, as Windows installs from long folders") << 600;
    }

    // Builds a path of exactly the given length, shows it in the dialog, and lays out each label's
    // text again in the room the label got, to see that no line is too wide and the lines together
    // not too high.
    void aLongPathIsNeverCut()
    {
        QFETCH(int, length);
        const QString end = u"/share/doc/shoeshop/examples/Shoes.Txt"_s;
        QString sample = u"/opt"_s;
        // Adds folders of at most 40 characters until the ending fits. For 136, "/opt" and the 38
        // characters of the ending make 42; two full folders bring that to 122, and the last is
        // "/Shop" with 9 zeros, 14 characters, which makes 136.
        while (sample.size() + end.size() < length)
            sample +=
                u"/Shop"_s +
                QString(std::min<qsizetype>(35, length - sample.size() - end.size() - 5), u'0');
        sample = (sample + end).left(length);
        QCOMPARE(sample.size(), length);
        const QString place = u"/VBFiles/VProg1/Shoes.Txt"_s;
        const auto dialog = startUpDialog(
            u"Cannot read the brand catalogue \""_s + place + u"\": gone"_s,
            u"Copy the sample there:\n    cp "_s + sample + u' ' + place, {place, sample});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            // A label without text, such as one that holds only a picture, has no lines to
            // measure.
            if (label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect();
            QVERIFY(room.right() < dialog->width());
            // Uses the label's own font, so the widths and heights measured are those of the text
            // on screen.
            QTextLayout layout(label->text(), label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            qreal height = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(room.width());
                // A word that cannot be broken runs past the line's width instead of wrapping. Its
                // natural width then exceeds the room, which is how a cut path would show here.
                QVERIFY2(line.naturalTextWidth() <= room.width(),
                         qPrintable(label->text().mid(line.textStart(), line.textLength())));
                height += line.height();
            }
            layout.endLayout();
            // Line heights are fractions and the label's room is whole pixels, hence the one pixel
            // of tolerance.
            QVERIFY2(height <= room.height() + 1,
                     qPrintable(u"%1 px of text in %2 px"_s.arg(height).arg(room.height())));
        }
    }

    // The kinds of failure no file laid out here can show (tst_bad_catalogues runs the rest, and
    // their remedies): each is told as it is, and where the catalogue is there, never to be
    // copied over.
    void adviceFitsTheFailure_data()
    {
        using enum catalogue::Failure;
        // The kind travels through the table as an int and is cast back to catalogue::Failure in
        // the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("never");
        const QString sample = u"/usr/share/doc/shoeshop/examples/Shoes.Txt"_s;
        // Words that tell the reader to copy or create a file. They are barred wherever a
        // catalogue exists, because following them would overwrite it.
        const QStringList copy{u"copy"_s, u"cp "_s, u"Make it"_s};
        // The empty path stands for no installed sample, so the advice must describe making the
        // file by hand and not mention a sample at all.
        QTest::newRow("missing, no sample installed")
            << int(Missing) << QString()
            << QStringList{u"plain text file"_s, u"Make it there with a text editor"_s}
            << QStringList{u"sample"_s};
        QTest::newRow("no right to read it")
            << int(Denied) << sample << QStringList{u"may not read"_s, u"must let you read"_s}
            << copy;
        QTest::newRow("held by another program")
            << int(Held) << sample
            << QStringList{u"Another program has the catalogue open"_s, u"Close"_s,
                           u"start the program again"_s}
            << copy;
        // A share that went before the start gave nothing: it was not read part way.
        QTest::newRow("its share or disk does not answer")
            << int(Unreachable) << sample
            << QStringList{u"does not answer"_s, u"connection to the share"_s}
            << copy + QStringList{u"could not be read to its end"_s};
        // The counterpart of the row before: here some of the file did arrive, so the words barred
        // there are the ones required.
        QTest::newRow("a read failed part way")
            << int(Broken) << sample
            << QStringList{u"could not be read to its end"_s, u"connection"_s, u"disk"_s} << copy;
        QTest::newRow("too large or too many brands")
            << int(TooLarge) << sample
            << QStringList{u"10,000 brands"_s, u"may not be the brand catalogue"_s} << copy;
        // A catalogue that memory could not hold is no sign that it is not one.
        QTest::newRow("memory ran out")
            << int(OutOfMemory) << sample
            << QStringList{u"not enough memory"_s, u"Close other programs"_s}
            << copy + QStringList{u"too large"_s, u"may not be the brand catalogue"_s};
        QTest::newRow("as many files open as may be")
            << int(TooManyFiles) << sample
            << QStringList{u"as many files open as it may"_s, u"ulimit -n"_s} << copy;
        QTest::newRow("several names match")
            << int(Ambiguous) << sample << QStringList{u"rename the others"_s} << copy;
    }

    void adviceFitsTheFailure()
    {
        QFETCH(int, kind);
        QFETCH(QString, sample);
        QFETCH(QStringList, says);
        QFETCH(QStringList, never);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        StartUpFailure failure;
        failure.kind = catalogue::Failure(kind);
        failure.path = dir.filePath(u"Shoes.Txt"_s);
        const QString advice = adviceFor(failure, sample);
        // Looks for fragments rather than whole sentences, so the rest of the wording can change
        // without touching the table. A failure prints the whole advice.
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
        // With -1 the test skips the colour check; from 0 up, the control must report a back
        // colour, and that very one.
        QTest::addColumn<qint64>("back"); // -1: the control has no back colour to check

        // The name serves both as the row's title and as the control to look up, so a failing row
        // names its control.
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
        // A coarse timer may be off by about 5 percent, some 50 ms on a tick of 1000 ms; a precise
        // one keeps to the millisecond as far as the system can.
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
        // These names are out of alphabetical order on purpose: a sorted list would start with
        // ASICS and fail.
        QTest::newRow("three lines") << QByteArray("NIKE\r\nPUMA\r\nASICS\r\n")
                                     << QStringList{u"NIKE"_s, u"PUMA"_s, u"ASICS"_s};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // One line gives two entries, since the comma parts them, and neither the tags nor the
        // ampersand code is interpreted.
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
        // Nothing may be chosen for the customer at the start, even though the list has the focus.
        QVERIFY(!list->selectionModel()->hasSelection());
        QVERIFY(list->isVisible());
    }

    void windowFrame()
    {
        auto window = startWindow("ONE\r\n");
        QWidget *w = window->window();
        QCOMPARE(w->windowTitle(), u"   WELCOME TO THE TARVELLINO ATHLETIC SHOE SHOP"_s +
                                       QString(47, u' ') + u"[UPDATED: 01.28.06]"_s);
        // 47 characters up to SHOP, 47 spaces and 19 for the bracketed part make 113, so a lost
        // leading or padding space is caught.
        QCOMPARE(w->windowTitle().size(), 113);
        QCOMPARE(w->size(), QSize(733, 499));
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(w->minimumSize() != w->maximumSize()); // the frame stays resizable
        const QRect screen = w->screen()->availableGeometry();
        // Centres are whole pixels, so an odd width such as 733 can land one pixel to either side.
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
        // Asks which sizes the icon really holds; the pixmap call below could otherwise be met by
        // scaling another size.
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage drawn(u":/shoeshop/shoeshop-%1.png"_s.arg(size));
        QVERIFY(!drawn.isNull());
        const QImage given = icon.pixmap(QSize(size, size)).toImage();
        // Both images are brought to one format, so that only their pixels decide and not how each
        // happened to be stored.
        QCOMPARE(given.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void resizingMovesNoControl()
    {
        auto window = startWindow("ONE\r\n");
        Controls &c = window->controls();
        const QRect list = c.lstBrands->geometry();
        const QRect exit = c.cmdExit->geometry();
        // One size larger and one smaller than the 733 by 499 the window starts with, so neither
        // stretching nor squeezing may shift a control.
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
        // Focus arrives with the window's activation, which comes through the event loop, so it is
        // waited for.
        QTRY_COMPARE(QApplication::focusWidget(), c.lstBrands);

        QStringList chain;
        for (QWidget *w : window->tabChain())
            chain << w->objectName();
        // The chain lists hidden controls as well, so it can be checked in full while only two of
        // its members can take the focus.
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
        // After cmdExit come three hidden buttons, then the chain starts over with hidden options
        // and styles, so the next stop is lstBrands again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.lstBrands);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), c.cmdExit);
    }

    void eachControlHasItsFontAndPlace_data()
    {
        // Sizes are in pixels at 96 to the inch: 12 pt is 12 * 96 / 72 = 16, and 11.25 pt is 15.
        // Places are relative to the control's parent, so those inside a frame count from that
        // frame.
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
        // This is the family asked for, which Qt reports even where the font is not installed and
        // another is drawn in its place.
        QCOMPARE(widget->font().family(), u"Arial Rounded MT Bold"_s);
    }

    void missingCatalogueEndsTheProgramWithoutAWindow()
    {
        test::VirtualDisplay display;
        if (!display.isRunning())
            SKIP_UNLESS_REQUIRED(display.whyNotRunning());

        QProcess program;
        // Waits for a window with the message box's title and gives its id, or nothing if none
        // came.
        const QByteArray box = display.startProgram(program, u"none"_s, u"Shoe Shop"_s);
        // Has to come before the check below: where the private view cannot be had, the missing
        // box means a skip and not a failure.
        if (box.isEmpty() && test::VirtualDisplay::noPrivateView(program))
            SKIP_MISSING(test::PrivateView, test::PrivateViewBroughtBy);
        QVERIFY2(!box.isEmpty(), "no message box appeared");
        // The message is up and the main window never appeared.
        QVERIFY(display.xdotool({u"search"_s, u"--name"_s, u"TARVELLINO"_s}) == std::nullopt);

        // The box gets the focus first, and --sync waits until it has it, so that Return reaches
        // its button.
        display.xdotool({u"windowfocus"_s, u"--sync"_s, QString::fromLatin1(box)});
        display.xdotool({u"key"_s, u"--window"_s, QString::fromLatin1(box), u"Return"_s});
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // A script that starts the program can tell the failure by its status, and the reason is
        // also on standard error, not only in the box.
        QVERIFY(program.exitCode() != 0);
        const QByteArray error = program.readAllStandardError();
        QVERIFY2(error.contains("\"/VBFiles/VProg1/Shoes.Txt\""), error.constData());
        QVERIFY2(error.contains("No such file or directory"), error.constData());
    }
};

// Makes the application object and runs the slots. The moc output is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
