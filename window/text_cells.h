// One line of a label's text drawn from pixels kept since their first drawing. The clock's line
// changes every second, and shaping it and blending its glyphs again each time cost several times
// what the rest of a tick does.
#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <vector>

namespace shoeshop {

class TextCells
{
public:
    // Paints `rect` in the opaque `back` with `text` centred at its top, in the painter's font and
    // pen colour: the same pixels as filling it and QPainter::drawText(rect, Qt::AlignHCenter |
    // Qt::AlignTop | Qt::TextWordWrap, text). Paints nothing and returns false where it cannot
    // promise that (a text that breaks or might break into lines, characters shaped in context or
    // taken from another face, a device scale that places no whole pixels, ink beyond `rect`),
    // and the caller paints as usual.
    bool paint(QPainter &painter, const QRect &rect, const QString &text, QRgb back);

    // How many glyph images are kept; for tests.
    qsizetype cellCount() const { return cells_.size() + clusters_.size(); }

private:
    struct Char
    {
        bool simple = false;
        quint32 glyph = 0;
        int advance = 0; // 1/64 px
    };
    struct Pair
    {
        bool simple = false;
        int distance = 0; // from the first glyph's origin to the second's, 1/64 px
    };
    // A glyph or a run of touching glyphs drawn once onto the back colour: only its changed
    // pixels are kept, `at` from the whole device pixel at or left of the first glyph's origin.
    struct Cell
    {
        QImage pixels; // null when the glyphs change no pixel
        QPoint at;
    };
    struct Placed
    {
        quint32 glyph;
        qint64 x, y; // device position, 1/64 px
    };

    bool sameSetting(QPainter &painter, QRgb back);
    const Char &character(QPainter &painter, char16_t c);
    const Pair &pair(QPainter &painter, char16_t a, char16_t b);
    const Cell &cell(const Placed *glyphs, qsizetype count);
    Cell draw(const Placed *glyphs, qsizetype count);

    // What every kept glyph depends on; all is thrown away when one of them changes.
    QFont font_;
    QRgb pen_ = 0;
    QRgb back_ = 0;
    qreal ratio_ = 0;
    QPainter::RenderHints hints_;
    QRawFont raw_;
    int ascent_ = 0; // 1/64 px
    bool known_ = false;

    QHash<char16_t, Char> chars_;
    QHash<quint32, Pair> pairs_;
    QHash<quint64, Cell> cells_;
    QHash<QByteArray, Cell> clusters_;
    std::vector<Placed> placed_;
    QImage label_;
    QRect inked_; // where label_ holds the last text's pixels
};

} // namespace shoeshop
