// The brand list: one choice that is never lost once made, a Click for every pick of a brand,
// keys that move by rows, composed letters for its first-letter search, and rows that draw their
// text literally, on one line and never more than a row can show.
#include "catalogue/catalogue.h"
#include "window/brand_list.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

QByteArray numberedBrands(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "BRAND " + QByteArray::number(i) + "\r\n";
    return bytes;
}

// Fills a list as start-up does: one entry a field, while hidden.
void fill(BrandList &list, const QByteArray &bytes)
{
    catalogue::FieldReader fields(bytes);
    while (!fields.atEnd()) {
        const catalogue::Entry field = fields.next();
        list.addItem(catalogue::decode(QByteArrayView(bytes).sliced(field.offset, field.size)));
    }
}

std::unique_ptr<BrandList> filledList(const QByteArray &bytes)
{
    auto list = std::make_unique<BrandList>();
    list->resize(177, 112);
    fill(*list, bytes);
    return list;
}

std::unique_ptr<BrandList> shownList(const QByteArray &bytes)
{
    auto list = filledList(bytes);
    list->show();
    list->activateWindow();
    if (!QTest::qWaitForWindowActive(list.get()))
        qWarning("the list did not become active");
    return list;
}

int rowHeight(const BrandList &list)
{
    return list.visualRect(list.model()->index(0, 0)).height();
}

// The width of what is inked in a row, from its left edge: text is dark on the light base.
int inkedWidth(const QImage &image, const QRect &row)
{
    int right = -1;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right() && x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 96)
                right = std::max(right, x);
        }
    }
    return right - row.left() + 1;
}

} // namespace

class TestBrandList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A list of one choice keeps it once made: a press below the rows, Ctrl or Shift with a
    // press, and Ctrl or Shift with Space never leave it with none. A press on the chosen brand
    // is a pick again and raises the Click; what changes nothing raises none.
    void theChoiceIsNeverLost_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("row"); // where the press lands; 9 is below the rows
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("clicks");
        QTest::newRow("a press below the rows") << u"press"_s << 9 << 1 << 0;
        QTest::newRow("Ctrl and a press on the chosen brand") << u"ctrl press"_s << 1 << 1 << 1;
        QTest::newRow("Ctrl and a press on another") << u"ctrl press"_s << 2 << 2 << 1;
        QTest::newRow("Shift and a press on another") << u"shift press"_s << 2 << 2 << 1;
        QTest::newRow("Ctrl and Space") << u"ctrl space"_s << -1 << 1 << 0;
        QTest::newRow("Shift and Space") << u"shift space"_s << -1 << 1 << 0;
        QTest::newRow("Space on the chosen brand") << u"space"_s << -1 << 1 << 1;
        QTest::newRow("a drag down off the rows")
            << u"drag"_s << 9 << 2 << 1; // from the chosen one to the last, then below
    }

    void theChoiceIsNeverLost()
    {
        QFETCH(QString, input);
        QFETCH(int, row);
        QFETCH(int, chosen);
        QFETCH(int, clicks);

        auto list = shownList("ADIDAS\r\nASICS\r\nBROOKS\r\n"_ba);
        list->resize(177, 200); // room below the rows
        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 0));
        QSignalSpy clicked(list.get(), &BrandList::brandClicked);
        const auto at = [&](int r) {
            if (r < list->count())
                return list->visualRect(list->model()->index(r, 0)).center();
            return QPoint(20, list->viewport()->height() - 5);
        };
        QWidget *viewport = list->viewport();
        if (input == u"press") {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at(row));
        } else if (input == u"ctrl press") {
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, at(row));
        } else if (input == u"shift press") {
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(row));
        } else if (input == u"ctrl space") {
            QTest::keyClick(list.get(), Qt::Key_Space, Qt::ControlModifier);
        } else if (input == u"shift space") {
            QTest::keyClick(list.get(), Qt::Key_Space, Qt::ShiftModifier);
        } else if (input == u"space") {
            QTest::keyClick(list.get(), Qt::Key_Space);
        } else if (input == u"drag") {
            QTest::mousePress(viewport, Qt::LeftButton, {}, at(1));
            QMouseEvent over(QEvent::MouseMove, at(2), viewport->mapToGlobal(at(2)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &over);
            QMouseEvent below(QEvent::MouseMove, at(row), viewport->mapToGlobal(at(row)),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &below);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(row));
        }
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), chosen);
        // The press on the chosen brand picked it again; a drag over another picked that one.
        QCOMPARE(clicked.count(), clicks + (input == u"drag" ? 1 : 0));
    }

    void keysMoveTheCurrentRowAndKeepItInSight_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to"); // -1: one page down from `from`, less one row
        QTest::newRow("down") << 10 << int(Qt::Key_Down) << 11;
        QTest::newRow("up") << 10 << int(Qt::Key_Up) << 9;
        QTest::newRow("up at the first row stays") << 0 << int(Qt::Key_Up) << 0;
        QTest::newRow("down at the last row stays") << 999 << int(Qt::Key_Down) << 999;
        QTest::newRow("end") << 10 << int(Qt::Key_End) << 999;
        QTest::newRow("home") << 500 << int(Qt::Key_Home) << 0;
        QTest::newRow("page down") << 10 << int(Qt::Key_PageDown) << -1;
        QTest::newRow("page down near the end stops at the last row")
            << 998 << int(Qt::Key_PageDown) << 999;
    }

    void keysMoveTheCurrentRowAndKeepItInSight()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);

        auto list = shownList(numberedBrands(1000));
        list->setFocus();
        list->setCurrentIndex(list->model()->index(from, 0));
        QTest::keyClick(list.get(), Qt::Key(key));
        if (to < 0)
            to = from + list->viewport()->height() / rowHeight(*list) - 1;
        QCOMPARE(list->currentIndex().row(), to);
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    }

    // Letters that dead keys, the compose key or an input method make reach the first-letter
    // search as what they make: the list takes input methods (else the desktop's composer lets
    // the keys by uncomposed, and dead tilde then N found NIKE), and a commit finds its brand.
    // A dead key or a pre-edit alone moves nothing.
    void composedLettersFindTheirBrand_data()
    {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("preedit");
        QTest::addColumn<int>("deadKey"); // pressed before the commit; 0 for none
        QTest::addColumn<QString>("brand");
        const QString tilde = u"\u00D1AND\u00DA"_s, acute = u"\u00C9CLAIR"_s;
        QTest::newRow("dead tilde, N") << u"\u00D1"_s << QString() << 0 << tilde;
        QTest::newRow("dead acute, E") << u"\u00C9"_s << QString() << 0 << acute;
        QTest::newRow("dead acute, e") << u"\u00E9"_s << QString() << 0 << acute;
        QTest::newRow("a plain N") << u"N"_s << QString() << 0 << u"NIKE"_s;
        QTest::newRow("a dead key alone")
            << QString() << QString() << int(Qt::Key_Dead_Acute) << u"ADIDAS"_s;
        QTest::newRow("a pre-edit alone") << QString() << u"~"_s << 0 << u"ADIDAS"_s;
    }

    void composedLettersFindTheirBrand()
    {
        QFETCH(QString, commit);
        QFETCH(QString, preedit);
        QFETCH(int, deadKey);
        QFETCH(QString, brand);

        auto list =
            shownList(u"ADIDAS\r\nNIKE\r\n\u00D1AND\u00DA\r\nPUMA\r\n\u00C9CLAIR\r\n"_s.toUtf8());
        list->setCurrentIndex(list->model()->index(0, 0));
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(list.get(), &query);
        QVERIFY(query.value(Qt::ImEnabled).toBool());

        if (deadKey) {
            QKeyEvent press(QEvent::KeyPress, deadKey, Qt::NoModifier, QString());
            QApplication::sendEvent(list.get(), &press);
        }
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(list.get(), &event);
        QCOMPARE(list->currentIndex().data().toString(), brand);
    }

    // A row is one line of the font high whatever the first field holds, and a field's line
    // breaks and control characters reach the row as visible symbols, never as breaks.
    void aRowIsOneLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown"); // the first row's text as given to draw
        QTest::newRow("a plain brand") << "NIKE\r\nPUMA\r\n"_ba << u"NIKE"_s;
        QTest::newRow("line separators") << "A\xE2\x80\xA8"
                                            "B\xE2\x80\xA9"
                                            "C\r\nPUMA\r\n"_ba
                                         << u"A\u2424B\u2424C"_s;
        QTest::newRow("C0 controls, a tab and DEL") << "\x01"
                                                       "A\tB\x7F\x1B\r\nPUMA\r\n"_ba
                                                    << u"\u2401A B\u2421\u241B"_s;
        QTest::newRow("NUL") << "A\0B\r\n"_ba << u"A\u2400B"_s;
        QTest::newRow("C1 controls, from UTF-8 and Windows-1252")
            << "\xC2\x85X\r\n\x81\r\n"_ba << u"\uFFFDX"_s;
    }

    void aRowIsOneLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        auto plain = shownList("NIKE\r\nPUMA\r\n"_ba.repeated(50));
        auto list = shownList(bytes.repeated(50));
        QCOMPARE(list->model()->index(0, 0).data().toString(), shown);
        QCOMPARE(rowHeight(*list), rowHeight(*plain));
        QCOMPARE(list->verticalScrollBar()->pageStep(), plain->verticalScrollBar()->pageStep());
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            for (const QChar c : list->model()->index(row, 0).data().toString())
                QVERIFY2(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() >= 0xA0) &&
                             c != QChar::LineSeparator && c != QChar::ParagraphSeparator,
                         qPrintable(QString::number(c.unicode(), 16)));
        }
    }

    // A row draws its text as it is: were it taken as markup, "<b>x</b>" would draw as "x".
    void markupDrawsLiterally()
    {
        auto list = shownList("<b>x</b>\r\nx\r\n&amp;\r\n&\r\n"_ba);
        list->setBackColor(0x00FFFFFF);
        const QImage image = list->viewport()->grab().toImage();
        const auto inked = [&](int row) {
            return inkedWidth(image, list->visualRect(list->model()->index(row, 0)));
        };
        QVERIFY2(inked(0) > 3 * inked(1), qPrintable(u"%1 vs %2"_s.arg(inked(0)).arg(inked(1))));
        QVERIFY2(inked(2) > 3 * inked(3), qPrintable(u"%1 vs %2"_s.arg(inked(2)).arg(inked(3))));
    }

    // A field as long as the catalogue allows is held whole, but a row is given only what it
    // could ever show, cut between characters.
    void aRowIsGivenNoMoreThanItCanShow()
    {
        const qsizetype limit = BrandList::ShownCharacters;
        const QString field =
            QString(limit - 1, u'a') + QChar(0xD83D) + QChar(0xDC5F) + QString(100000, u'b');
        BrandList list;
        list.addItem(field);
        QCOMPARE(list.item(0), field);
        QCOMPARE(list.model()->index(0, 0).data().toString(), QString(limit - 1, u'a'));
    }
};

QTEST_MAIN(TestBrandList)
#include "tst_brand_list.moc"
