// The brand list at scale: entries appended before the list shows reach the views in one go,
// rows lie where they are painted and clicked at any scroll position, keys and scrolling move by
// whole rows, and what a row is given to draw is its text, literally and never more than a row
// can show.
#include "window/brand_list.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <climits>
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

// Fills a list as start-up does: the bytes, then one entry a field, while hidden.
void fill(BrandList &list, const QByteArray &bytes)
{
    catalogue::FieldReader fields(bytes);
    list.setSource(bytes);
    while (!fields.atEnd())
        list.addItem(fields.next());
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
    if (!QTest::qWaitForWindowExposed(list.get()))
        qWarning("the list was not exposed");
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

    std::unique_ptr<BrandList> big_; // one list of 200,000 rows for the scrolling rows

private Q_SLOTS:
    void cleanupTestCase() { big_.reset(); }

    void entriesAppendedWhileHiddenReachTheViewsInOneGo()
    {
        auto list = std::make_unique<BrandList>();
        QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
        fill(*list, numberedBrands(5000));
        QCOMPARE(list->count(), 5000); // counted at once, as AddItem counts
        QCOMPARE(list->item(4999), u"BRAND 4999"_s);

        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QCOMPARE(list->model()->rowCount(), 5000);
        QCOMPARE(inserted.count(), 1); // one announcement, not one an entry
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 4999);
    }

    void entriesAppendedWhileHiddenReachTheViewsWhenTheEventLoopRuns()
    {
        auto list = filledList(numberedBrands(3));
        QTRY_COMPARE(list->model()->rowCount(), 3);
        QVERIFY(!list->isVisible());
    }

    void anEntryAppendedWhileShownShowsAtOnce()
    {
        const QByteArray bytes = "ONE\r\nTWO\r\n"_ba;
        auto list = std::make_unique<BrandList>();
        list->setSource(bytes);
        list->addItem({0, 3});
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        list->addItem({5, 3});
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(1, 0).data().toString(), u"TWO"_s);
        QVERIFY(list->visualRect(list->model()->index(1, 0)).isValid());
    }

    void scrollingBringsARowWhereItIsPaintedAndClicked_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("hint");     // QAbstractItemView::ScrollHint
        QTest::addColumn<int>("startAt");  // the top row before scrolling
        QTest::addColumn<QString>("edge"); // where the row ends up: top, bottom or centre

        using V = QAbstractItemView;
        QTest::newRow("a row below the view comes in at the bottom")
            << 500 << int(V::EnsureVisible) << 0 << u"bottom"_s;
        QTest::newRow("a row above the view comes in at the top")
            << 500 << int(V::EnsureVisible) << 900 << u"top"_s;
        QTest::newRow("at the top") << 123456 << int(V::PositionAtTop) << 0 << u"top"_s;
        QTest::newRow("at the bottom") << 123456 << int(V::PositionAtBottom) << 0 << u"bottom"_s;
        QTest::newRow("in the centre") << 7777 << int(V::PositionAtCenter) << 0 << u"centre"_s;
        QTest::newRow("the last row") << 199999 << int(V::EnsureVisible) << 0 << u"bottom"_s;
        QTest::newRow("the first row after the last")
            << 0 << int(V::EnsureVisible) << 199990 << u"top"_s;
    }

    void scrollingBringsARowWhereItIsPaintedAndClicked()
    {
        QFETCH(int, row);
        QFETCH(int, hint);
        QFETCH(int, startAt);
        QFETCH(QString, edge);

        if (!big_)
            big_ = shownList(numberedBrands(200000));
        BrandList *list = big_.get();
        list->clearSelection();
        list->verticalScrollBar()->setValue(startAt);
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index, QAbstractItemView::ScrollHint(hint));

        const QRect rect = list->visualRect(index);
        const QRect area = list->viewport()->rect();
        const int h = rowHeight(*list);
        QVERIFY2(area.contains(rect), qPrintable(u"row at %1"_s.arg(rect.top())));
        if (edge == u"top")
            QCOMPARE(rect.top(), 0);
        else if (edge == u"bottom")
            QVERIFY(rect.bottom() <= area.bottom() && rect.bottom() + h > area.bottom());
        else
            QVERIFY(qAbs(rect.center().y() - area.center().y()) <= h);

        QCOMPARE(list->indexAt(rect.center()), index);
        QCOMPARE(list->indexAt(rect.topLeft()), index);
        if (rect.bottom() < area.bottom() && row + 1 < list->model()->rowCount())
            QCOMPARE(list->indexAt(QPoint(rect.center().x(), rect.bottom() + 1)).row(), row + 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), row);
        QCOMPARE(list->model()->index(row, 0).data().toString(), u"BRAND %1"_s.arg(row));
    }

    void theScrollBarCountsRows()
    {
        auto few = shownList(numberedBrands(3));
        QCOMPARE(few->verticalScrollBar()->maximum(), 0);

        auto many = shownList(numberedBrands(1000));
        const int perPage = many->viewport()->height() / rowHeight(*many);
        QVERIFY(perPage >= 2);
        QCOMPARE(many->verticalScrollBar()->pageStep(), perPage);
        QCOMPARE(many->verticalScrollBar()->maximum(), 1000 - perPage);
        many->verticalScrollBar()->setValue(many->verticalScrollBar()->maximum());
        const QRect last = many->visualRect(many->model()->index(999, 0));
        QVERIFY(many->viewport()->rect().contains(last));
        QVERIFY(last.bottom() + rowHeight(*many) > many->viewport()->rect().bottom());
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

    // Beyond 2^31 pixels of rows (about 54 million rows of 40 pixels) pixel arithmetic leaves
    // int: the last rows must still be reached by keyboard and scroll bar, painted and clicked.
    // A tall font gets there with a few million rows.
    void theLastOfMoreRowsThanPixelsCanCountIsReached()
    {
        auto list = std::make_unique<BrandList>();
        QFont font = list->font();
        font.setPixelSize(200);
        list->setFont(font);
        list->resize(400, 900);
        const QByteArray probe = "W,W"_ba;
        fill(*list, probe);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        const int h = rowHeight(*list);
        QVERIFY(h > 100);

        const int rows = int(qint64(INT_MAX) / h + 100000);
        auto big = std::make_unique<BrandList>();
        big->setFont(font);
        big->resize(400, 900);
        fill(*big, "W,"_ba.repeated(rows - 1) + "W"_ba);
        big->show();
        QVERIFY(QTest::qWaitForWindowExposed(big.get()));
        QCOMPARE(big->model()->rowCount(), rows);
        QVERIFY(qint64(rows) * rowHeight(*big) > INT_MAX);

        big->setFocus();
        big->setCurrentIndex(big->model()->index(0, 0));
        QTest::keyClick(big.get(), Qt::Key_End);
        const QModelIndex last = big->model()->index(rows - 1, 0);
        QCOMPARE(big->currentIndex(), last);
        const QRect area = big->viewport()->rect();
        QRect rect = big->visualRect(last);
        QVERIFY2(area.contains(rect), qPrintable(u"the last row at %1"_s.arg(rect.top())));

        big->verticalScrollBar()->setValue(0);
        big->verticalScrollBar()->setValue(big->verticalScrollBar()->maximum());
        rect = big->visualRect(last);
        QVERIFY(area.contains(rect));
        QCOMPARE(big->indexAt(rect.center()), last);
        big->clearSelection(); // a selected row draws light text on a dark highlight
        const QImage image = big->viewport()->grab().toImage();
        QVERIFY2(inkedWidth(image, rect) > 0, "the last row paints nothing");

        QTest::mouseClick(big->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(big->selectionModel()->selectedRows().value(0).row(), rows - 1);
        QTest::keyClick(big.get(), Qt::Key_Home);
        QCOMPARE(big->currentIndex().row(), 0);
        QCOMPARE(big->visualRect(big->currentIndex()).top(), 0);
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

    // A field of megabytes is held whole, but a row is given only what it could ever show, cut
    // between characters.
    void aRowIsGivenNoMoreThanItCanShow()
    {
        const qsizetype limit = BrandListModel::ShownBytes;
        const QByteArray field = QByteArray(limit - 1, 'a') + "\xC3\xA9" + QByteArray(5 << 20, 'b');
        auto list = filledList(field);
        QTRY_COMPARE(list->model()->rowCount(), 1);

        const QString full = list->item(0);
        QCOMPARE(full.size(), field.size() - 1); // é is one character of two bytes
        const QString shown = list->model()->index(0, 0).data().toString();
        QCOMPARE(shown, QString(limit - 1, u'a'));
        QCOMPARE(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), shown);
    }
};

QTEST_MAIN(TestBrandList)
#include "tst_brand_list.moc"
