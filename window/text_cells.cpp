#include "window/text_cells.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace shoeshop {

namespace {

// Characters that shaping places by their neighbour at most: left-to-right Latin and common
// punctuation, digits and spaces; no marks, controls or line breaks.
bool isPlain(char16_t c)
{
    const QChar ch(c);
    if (ch.isSurrogate() || c == u'\t')
        return false;
    switch (ch.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    switch (ch.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirON:
    case QChar::DirWS:
        break;
    default:
        return false;
    }
    const QChar::Script script = ch.script();
    return script == QChar::Script_Common || script == QChar::Script_Latin;
}

// Qt's fixed-point positions: 1/64 px, fractions cut off towards zero.
qint64 toFixed(qreal value)
{
    return qint64(value * 64);
}

// The raster engine draws a glyph at one of five places from the whole pixel its position lies
// in, a quarter pixel apart; the fifth, a 64th short of the next pixel, rounds up to it.
qint64 quarter(qint64 fixed)
{
    return ((fixed & 63) + 1) >> 4;
}

struct Shaped
{
    QRawFont raw;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    qreal advance = 0;
};

// The text laid out as drawText lays out a line: in the painter's font, for its device.
bool shape(const QString &text, const QPainter &painter, Shaped &out)
{
    QTextLayout layout(text, painter.font(), painter.device());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || layout.lineCount() != 1)
        return false;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return false;
    out.raw = runs.front().rawFont();
    out.glyphs = runs.front().glyphIndexes();
    out.positions = runs.front().positions();
    out.advance = line.horizontalAdvance();
    return true;
}

} // namespace

bool TextCells::sameSetting(QPainter &painter, QRgb back)
{
    // Whole device pixels at every whole pixel, and positions that scale without rounding.
    const QTransform t = painter.deviceTransform();
    const qreal ratio = t.m11();
    if (t.type() > QTransform::TxScale || t.m22() != ratio || ratio <= 0 ||
        ratio * 4 != std::floor(ratio * 4) || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()))
        return false;
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster ||
        painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.pen().style() != Qt::SolidLine || painter.pen().brush().style() != Qt::SolidPattern)
        return false;
    const QRgb pen = painter.pen().color().rgba();
    if (known_ && pen == pen_ && back == back_ && ratio == ratio_ && painter.font() == font_ &&
        painter.renderHints() == hints_)
        return true;

    label_ = QImage();
    chars_.clear();
    pairs_.clear();
    cells_.clear();
    clusters_.clear();
    raw_ = QRawFont();
    font_ = painter.font();
    pen_ = pen;
    back_ = back;
    ratio_ = ratio;
    hints_ = painter.renderHints();
    known_ = true;
    return true;
}

const TextCells::Char &TextCells::character(QPainter &painter, char16_t c)
{
    const auto found = chars_.constFind(c);
    if (found != chars_.cend())
        return *found;
    Char result;
    Shaped s;
    if (isPlain(c) && shape(QString(QChar(c)), painter, s) && s.glyphs.size() == 1 &&
        s.positions.front().x() == 0) {
        const int ascent = int(toFixed(s.positions.front().y()));
        if (raw_.isValid() == false) {
            raw_ = s.raw;
            ascent_ = ascent;
        }
        if (s.raw == raw_ && ascent == ascent_) {
            result.simple = true;
            result.glyph = s.glyphs.front();
            result.advance = int(toFixed(s.advance));
        }
    }
    return *chars_.insert(c, result);
}

const TextCells::Pair &TextCells::pair(QPainter &painter, char16_t a, char16_t b)
{
    const quint32 key = (quint32(a) << 16) | b;
    const auto found = pairs_.constFind(key);
    if (found != pairs_.cend())
        return *found;
    // Kerning moves the second glyph by the first; a ligature or a substitution in context
    // shows as other glyphs than the two alone.
    Pair result;
    Shaped s;
    const Char first = character(painter, a);
    const Char second = character(painter, b);
    const QChar chars[] = {QChar(a), QChar(b)};
    const QString text(chars, 2);
    if (first.simple && second.simple && shape(text, painter, s) && s.raw == raw_ &&
        s.glyphs.size() == 2 && s.glyphs[0] == first.glyph && s.glyphs[1] == second.glyph &&
        s.positions[0].x() == 0 && toFixed(s.positions[0].y()) == ascent_ &&
        toFixed(s.positions[1].y()) == ascent_) {
        result.simple = true;
        result.distance = int(toFixed(s.positions[1].x()));
    }
    return *pairs_.insert(key, result);
}

TextCells::Cell TextCells::draw(const Placed *glyphs, qsizetype count)
{
    // Drawn one glyph at a time, in order, as the raster engine blends them, each at its own
    // device position so that no division rounds it.
    const qint64 baseX = glyphs[0].x >> 6;
    const qint64 baseY = glyphs[0].y >> 6;
    const int em = int(std::ceil(raw_.pixelSize() * ratio_)) + 2;
    const int span = int((glyphs[count - 1].x >> 6) - baseX);
    QImage canvas(span + 4 * em, 4 * em, QImage::Format_RGB32);
    canvas.fill(back_);
    {
        QPainter painter(&canvas);
        painter.setRenderHints(hints_);
        painter.setPen(QColor::fromRgba(pen_));
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setPositions({QPointF(0, 0)});
        for (qsizetype i = 0; i < count; ++i) {
            const qint64 x = glyphs[i].x - (baseX << 6) + (qint64(em) << 7);
            const qint64 y = glyphs[i].y - (baseY << 6) + (qint64(em) << 7);
            painter.setTransform(QTransform(ratio_, 0, 0, ratio_, x / 64.0, y / 64.0));
            run.setGlyphIndexes({glyphs[i].glyph});
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
    }
    // Keep only the rows and columns that changed.
    const int width = canvas.width();
    const int height = canvas.height();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] != back_) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    Cell cell;
    if (right < 0)
        return cell;
    cell.pixels = canvas.copy(left, top, right - left + 1, bottom - top + 1);
    cell.at = QPoint(left - 2 * em, top - 2 * em);
    return cell;
}

const TextCells::Cell &TextCells::cell(const Placed *glyphs, qsizetype count)
{
    if (count == 1) {
        const quint64 key =
            (quint64(glyphs[0].glyph) << 16) | (quarter(glyphs[0].x) << 8) | quarter(glyphs[0].y);
        const auto found = cells_.constFind(key);
        if (found != cells_.cend())
            return *found;
        return *cells_.insert(key, draw(glyphs, count));
    }
    // Glyphs whose pixels meet are kept together, as drawn one over the other.
    QByteArray key;
    const qint64 baseX = glyphs[0].x & ~qint64(63);
    const qint64 baseY = glyphs[0].y & ~qint64(63);
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 fields[] = {glyphs[i].glyph,
                                 (((glyphs[i].x - baseX) >> 6) << 3) | quarter(glyphs[i].x),
                                 (((glyphs[i].y - baseY) >> 6) << 3) | quarter(glyphs[i].y)};
        key.append(reinterpret_cast<const char *>(fields), sizeof fields);
    }
    const auto found = clusters_.constFind(key);
    if (found != clusters_.cend())
        return *found;
    // Runs of touching glyphs are few in a face that spaces its characters; a bound keeps an
    // odd face from growing this for ever.
    if (clusters_.size() >= 1024)
        clusters_.clear();
    return *clusters_.insert(key, draw(glyphs, count));
}

bool TextCells::paint(QPainter &painter, const QRect &rect, const QString &text, QRgb back)
{
    if (text.isEmpty() || qAlpha(back) != 255 || !sameSetting(painter, back))
        return false;
    // drawText leaves trailing spaces out of the line's width.
    if (text.front().isSpace() || text.back().isSpace())
        return false;

    // Where each glyph lies along the line, from its first, in logical 1/64 px.
    const qsizetype n = text.size();
    placed_.clear();
    qint64 x = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Char c = character(painter, text[i].unicode());
        if (!c.simple)
            return false;
        placed_.push_back({c.glyph, x, 0});
        if (i + 1 < n) {
            const Pair &p = pair(painter, text[i].unicode(), text[i + 1].unicode());
            if (!p.simple)
                return false;
            x += p.distance;
        } else {
            x += c.advance;
        }
    }
    // Near the label's edge a glyph's overhang may already make drawText break the line.
    if (x > qint64(rect.width() - 2) * 64)
        return false;

    // The line's origin as drawText works it out, then each glyph's device position as the
    // raster engine does.
    const QTransform t = painter.deviceTransform();
    const qreal xoff = (rect.width() - x / 64.0) / 2;
    const qint64 originX = toFixed(rect.x() + xoff);
    const qint64 baseline = toFixed(rect.y()) + ascent_;
    for (Placed &g : placed_) {
        g.x = toFixed((originX + g.x) / 64.0 * ratio_ + t.dx());
        g.y = toFixed(baseline / 64.0 * ratio_ + t.dy());
    }

    // Runs of glyphs whose pixels do not meet each come from one kept image.
    struct Run
    {
        qsizetype first, last;
        QRect box;        // device pixels
        const Cell *cell; // of a run of one glyph
    };
    QVarLengthArray<Run, 64> runs;
    const qsizetype known = cells_.size();
    for (qsizetype i = 0; i < n; ++i) {
        const Cell &c = cell(&placed_[i], 1);
        if (c.pixels.isNull())
            continue;
        QRect box(QPoint(int(placed_[i].x >> 6), int(placed_[i].y >> 6)) + c.at, c.pixels.size());
        qsizetype first = i;
        while (!runs.isEmpty() && runs.back().box.right() >= box.left()) {
            first = runs.back().first;
            box |= runs.back().box;
            runs.removeLast();
        }
        runs.append({first, i, box, &c});
    }
    // A glyph drawn for the first time may have moved the kept ones.
    if (cells_.size() != known) {
        for (Run &r : runs)
            r.cell = &cell(&placed_[r.first], 1);
    }
    // The label's pixels are kept between paints: only where the last text lay is cleared.
    const QRect device(QPoint(int(rect.x() * ratio_ + t.dx()), int(rect.y() * ratio_ + t.dy())),
                       QSize(int(rect.width() * ratio_), int(rect.height() * ratio_)));
    if (QRectF(rect.x() * ratio_ + t.dx(), rect.y() * ratio_ + t.dy(), rect.width() * ratio_,
               rect.height() * ratio_) != QRectF(device))
        return false;
    QRect all;
    for (const Run &r : runs)
        all |= r.box;
    // drawText would draw outside the rectangle where the surface's clip did not stop it.
    if (!device.contains(all))
        return false;

    if (label_.size() != device.size()) {
        label_ = QImage(device.size(), QImage::Format_RGB32);
        label_.fill(back_);
        inked_ = QRect();
    }
    uchar *bits = label_.bits();
    const qsizetype stride = label_.bytesPerLine();
    for (int y = inked_.top(); y <= inked_.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(bits + y * stride) + inked_.left(), inked_.width(),
                    back_);
    for (Run &r : runs) {
        const Cell *c = r.cell;
        if (r.last > r.first) {
            c = &cell(&placed_[r.first], r.last - r.first + 1);
            r.box =
                QRect(QPoint(int(placed_[r.first].x >> 6), int(placed_[r.first].y >> 6)) + c->at,
                      c->pixels.size());
        }
        const QPoint to = r.box.topLeft() - device.topLeft();
        const qsizetype bytes = qsizetype(c->pixels.width()) * 4;
        const uchar *from = c->pixels.constBits();
        const qsizetype fromStride = c->pixels.bytesPerLine();
        const int rows = c->pixels.height();
        for (int y = 0; y < rows; ++y)
            std::memcpy(bits + (to.y() + y) * stride + qsizetype(to.x()) * 4, from + y * fromStride,
                        bytes);
    }
    inked_ = all.translated(-device.topLeft());
    label_.setDevicePixelRatio(ratio_);
    painter.drawImage(QPointF(rect.topLeft()), label_);
    return true;
}

} // namespace shoeshop
