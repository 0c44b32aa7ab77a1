// The clock's line drawn from kept glyph images gives the very pixels that drawing it with
// QPainter::drawText gives, in every locale's format and at every second, at scale factors 1 and 2;
// where it cannot promise that, it leaves the text to drawText.
#include "app/application.h"
#include "clock/date_time_text.h"
#include "window/surface.h"
#include "window/text_cells.h"
#include "window/units.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

constexpr QRgb Back = 0xffffff00;      // the label's yellow
const QRect Label(0, 0, 177, 49);      // lblTime's size
const QRect Placed(512, 208, 177, 49); // and where it lies in the window

// The label as the surface paints it, at `ratio` device pixels a pixel: its back colour, then the
// text, from the cells or from drawText.
QImage render(const QString &text, qreal ratio, TextCells *cells, bool *fromCells = nullptr)
{
    const QRect area = Placed.adjusted(-4, -4, 4, 4);
    QImage image(area.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    painter.setClipRect(Placed);
    painter.setFont(windowFont(layout::FontRole::Bold1125));
    painter.setPen(Qt::black);
    const bool drawn = cells && cells->paint(painter, Placed, text, Back, Placed);
    if (!drawn) {
        painter.fillRect(Placed, QColor::fromRgba(Back));
        painter.drawText(Placed, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    if (fromCells)
        *fromCells = drawn;
    return image;
}

} // namespace

class TestTextCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }

    // Each second of a few minutes moves the centred line by its own fraction of a pixel; each
    // row also crosses an hour, noon or a day, where the line's width changes most.
    void sameAsDrawText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<qreal>("ratio");
        const QDateTime morning(QDate(2026, 12, 13), QTime(9, 58, 0), QTimeZone::utc());
        const QDateTime noon(QDate(2026, 12, 13), QTime(11, 58, 0), QTimeZone::utc());
        const QDateTime midnight(QDate(2026, 12, 31), QTime(23, 58, 0), QTimeZone::utc());
        QTest::newRow("en_US, ten o'clock") << u"en_US"_s << morning << 1.0;
        QTest::newRow("en_US, noon") << u"en_US"_s << noon << 1.0;
        QTest::newRow("en_US, new year, 2x") << u"en_US"_s << midnight << 2.0;
        QTest::newRow("en_GB") << u"en_GB"_s << morning << 1.0;
        QTest::newRow("de_DE") << u"de_DE"_s << midnight << 1.0;
        QTest::newRow("de_DE, 2x") << u"de_DE"_s << noon << 2.0;
        QTest::newRow("fr_FR") << u"fr_FR"_s << noon << 1.0;
        QTest::newRow("nl_NL, 3x") << u"nl_NL"_s << morning << 3.0;
    }

    void sameAsDrawText()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, start);
        QFETCH(qreal, ratio);

        TextCells cells;
        int fromCells = 0;
        const int seconds = 240;
        for (int s = 0; s < seconds; ++s) {
            const QString text = clock::dateTimeText(start.addSecs(s), QLocale(locale));
            bool drawn = false;
            const QImage fast = render(text, ratio, &cells, &drawn);
            const QImage slow = render(text, ratio, nullptr);
            fromCells += drawn;
            QVERIFY2(fast == slow, qPrintable(text));
        }
        // These short Latin lines are what the cells are for.
        QCOMPARE(fromCells, seconds);
    }

    // Text the cells cannot promise to draw as drawText does goes to drawText, and looks the
    // same for it.
    // What stayed since the last line is copied whole; where a glyph of it meets a glyph that
    // changed, the two are drawn together, one over the other, as drawText blends them.
    void keptPartsMeetingChangedGlyphs_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("a hyphen and a one")
            << QStringList{u"08-0 1"_s, u"08-1 1"_s, u"08-2 1"_s, u"08-1 1"_s} << 1.0;
        QTest::newRow("a one and a hyphen")
            << QStringList{u"2-11 1"_s, u"2-12 1"_s, u"3-13 1"_s, u"4-14 1"_s} << 1.0;
    }

    void keptPartsMeetingChangedGlyphs()
    {
        QFETCH(QStringList, lines);
        QFETCH(qreal, ratio);
        TextCells cells;
        for (const QString &text : lines) {
            bool drawn = false;
            QVERIFY2(render(text, ratio, &cells, &drawn) == render(text, ratio, nullptr),
                     qPrintable(text));
            QVERIFY(drawn);
        }
    }

    void leavesOtherTextToDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("too long for one line") << u"13/12/2026 10:09:30 in the morning, Sunday"_s;
        QTest::newRow("two lines") << u"13/12/2026\r\n10:09:30"_s;
        QTest::newRow("right to left") << u"\u0661\u0663/\u0661\u0662 \u0635"_s;
        QTest::newRow("a combining mark") << u"10:09 e\u0301"_s;
        QTest::newRow("another face") << u"10:09 \u4e0a\u5348"_s;
        QTest::newRow("a trailing space") << u"10:09:30 "_s;
    }

    void leavesOtherTextToDrawText()
    {
        QFETCH(QString, text);
        TextCells cells;
        bool drawn = true;
        const QImage fast = render(text, 1.0, &cells, &drawn);
        QVERIFY(!drawn);
        QCOMPARE(fast, render(text, 1.0, nullptr));
    }
};

QTEST_MAIN(TestTextCells)
#include "tst_text_cells.moc"
