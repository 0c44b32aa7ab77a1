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

#include <array>
#include <bitset>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace shoeshop {

class TextCells
{
public:
    // Paints `rect` in the opaque `back` with `text` centred at its top, in the painter's font and
    // pen colour: the same pixels as filling it and QPainter::drawText(rect, Qt::AlignHCenter |
    // Qt::AlignTop | Qt::TextWordWrap, text). Paints nothing and returns false where it cannot
    // promise that (a text that breaks or might break into lines, characters shaped in context or
    // taken from another face, a device scale that places no whole pixels, ink beyond `inkWithin`),
    // and the caller paints as usual. Outside the ink of the last text painted, what it paints is
    // the back colour.
    bool paint(QPainter &painter, const QRect &rect, const QString &text, QRgb back,
               const QRect &inkWithin);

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
    // Pixels copied whole into the label: a glyph, a run of touching glyphs or a kept part.
    struct Run
    {
        qsizetype first, last; // the glyphs it draws
        QRect box;             // device pixels
        const Cell *cell;
    };
    // A part of the line that stayed as it was while another part changed, such as the date and
    // the hour and minute while the seconds turn: its glyphs are placed and their images looked
    // up once for each place within a pixel its first glyph lands on.
    struct Part
    {
        QString text;
        char16_t first = 0, last = 0;
        qint64 span = 0;  // from its first glyph's origin to its last one's, logical 1/64 px
        quint64 used = 0; // the paint that used it last
        int uses = 0;
        qint64 yPhase = -1;
        // By the first glyph's device x within its pixel: the runs, boxes from that pixel.
        std::array<std::vector<Run>, 64> runs;
        std::bitset<64> known;
        std::bitset<64> whole; // runs of a part that stays, made one image
        std::deque<Cell> images;
        void forget()
        {
            known.reset();
            whole.reset();
            images.clear();
        }
    };
    enum class Outcome { Painted, NotPromised, PartsMeet };

    bool sameSetting(QPainter &painter, QRgb back);
    const Char &character(QPainter &painter, char16_t c);
    const Pair &pair(QPainter &painter, char16_t a, char16_t b);
    const Cell &cell(const Placed *glyphs, qsizetype count);
    Cell draw(const Placed *glyphs, qsizetype count);
    // Appends the runs of glyphs whose pixels do not meet, each from one kept image.
    void addRuns(const Placed *glyphs, qsizetype count);
    Part *part(QPainter &painter, QStringView text);
    const std::vector<Run> &partRuns(QPainter &painter, Part &part, qint64 x, qint64 y);
    Outcome paintLine(QPainter &painter, const QRect &rect, const QRect &inkWithin,
                      const QString &text, qsizetype keptBefore, qsizetype keptAfter);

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
    // Node-based, so that a run keeps pointing at its cell while others are added.
    std::unordered_map<quint64, Cell> cells_;
    std::unordered_map<QByteArray, Cell> clusters_;
    static constexpr std::size_t MaxParts = 8;
    std::vector<std::unique_ptr<Part>> parts_;
    quint64 paints_ = 0;
    QString last_; // the text painted last
    std::vector<Placed> placed_;
    std::vector<Run> runs_;
    QImage label_;
    std::vector<QRgb> blank_; // a row of the label in the back colour
    QRect inked_;             // where label_ holds the last text's pixels
};

} // namespace shoeshop
