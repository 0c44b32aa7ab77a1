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

// Pixels copied whole, `to` in the destination's pixels.
void copyPixels(const QImage &from, QImage &into, QPoint to)
{
    const qsizetype bytes = qsizetype(from.width()) * 4;
    const qsizetype fromStride = from.bytesPerLine();
    const qsizetype intoStride = into.bytesPerLine();
    const uchar *source = from.constBits();
    uchar *target = into.bits() + to.y() * intoStride + qsizetype(to.x()) * 4;
    for (const uchar *end = source + from.height() * fromStride; source != end;
         source += fromStride, target += intoStride)
        std::memcpy(target, source, bytes);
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
    parts_.clear();
    last_.clear();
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
        const auto found = cells_.find(key);
        if (found != cells_.end())
            return found->second;
        return cells_.emplace(key, draw(glyphs, count)).first->second;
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
    const auto found = clusters_.find(key);
    if (found != clusters_.end())
        return found->second;
    return clusters_.emplace(key, draw(glyphs, count)).first->second;
}

void TextCells::addRuns(const Placed *glyphs, qsizetype count)
{
    const std::size_t from = runs_.size();
    for (qsizetype i = 0; i < count; ++i) {
        const Cell &c = cell(&glyphs[i], 1);
        if (c.pixels.isNull())
            continue;
        QRect box(QPoint(int(glyphs[i].x >> 6), int(glyphs[i].y >> 6)) + c.at, c.pixels.size());
        qsizetype first = i;
        while (runs_.size() > from && runs_.back().box.right() >= box.left()) {
            first = runs_.back().first;
            box |= runs_.back().box;
            runs_.pop_back();
        }
        runs_.push_back({first, i, box, &c});
    }
    // Touching glyphs come from one image of them all, drawn in order.
    for (std::size_t r = from; r < runs_.size(); ++r) {
        Run &run = runs_[r];
        if (run.last == run.first)
            continue;
        const Placed &g = glyphs[run.first];
        run.cell = &cell(&g, run.last - run.first + 1);
        run.box =
            QRect(QPoint(int(g.x >> 6), int(g.y >> 6)) + run.cell->at, run.cell->pixels.size());
    }
}

TextCells::Part *TextCells::part(QPainter &painter, QStringView text)
{
    for (const auto &p : parts_) {
        if (p->text == text) {
            p->used = paints_;
            ++p->uses;
            return p.get();
        }
    }
    auto made = std::make_unique<Part>();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!character(painter, text[i].unicode()).simple)
            return nullptr;
        if (i > 0) {
            const Pair &p = pair(painter, text[i - 1].unicode(), text[i].unicode());
            if (!p.simple)
                return nullptr;
            made->span += p.distance;
        }
    }
    made->text = text.toString();
    made->first = text.front().unicode();
    made->last = text.back().unicode();
    made->used = paints_;
    // A few parts are enough: the date, the hour and minute, a suffix, and the ones before them.
    if (parts_.size() >= MaxParts) {
        const auto oldest =
            std::min_element(parts_.begin(), parts_.end(),
                             [](const auto &a, const auto &b) { return a->used < b->used; });
        if ((*oldest)->used != paints_)
            parts_.erase(oldest);
    }
    parts_.push_back(std::move(made));
    return parts_.back().get();
}

const std::vector<TextCells::Run> &TextCells::partRuns(QPainter &painter, Part &part, qint64 x,
                                                       qint64 y)
{
    if (part.yPhase != (y & 63)) {
        part.forget();
        part.yPhase = y & 63;
    }
    const qint64 phase = x & 63;
    std::vector<Run> &runs = part.runs[phase];
    // A part that has stayed for a minute, such as the date, is likely to stay for hours: its
    // runs become one image, copied a row at a time rather than a glyph's row at a time.
    if (part.known[phase] && (part.whole[phase] || part.uses < 60 || runs.size() < 2))
        return runs;
    if (part.known[phase]) {
        QRect all;
        for (const Run &r : runs)
            all |= r.box;
        Cell image{QImage(all.size(), QImage::Format_RGB32), all.topLeft()};
        image.pixels.fill(back_);
        for (const Run &r : runs)
            copyPixels(r.cell->pixels, image.pixels, r.box.topLeft() - all.topLeft());
        part.images.push_back(std::move(image));
        runs = {{-1, -1, all, &part.images.back()}};
        part.whole.set(phase);
        return runs;
    }

    // At a whole device scale every distance within the part is the same wherever it lies, so
    // its glyphs' places within their pixels depend only on where within a pixel it starts.
    const auto scale = qint64(ratio_);
    std::vector<Placed> glyphs;
    qint64 along = 0;
    for (qsizetype i = 0; i < part.text.size(); ++i) {
        const char16_t c = part.text[i].unicode();
        if (i > 0)
            along += pair(painter, part.text[i - 1].unicode(), c).distance;
        glyphs.push_back({character(painter, c).glyph, (x & 63) + along * scale, y & 63});
    }
    const std::size_t from = runs_.size();
    addRuns(glyphs.data(), qsizetype(glyphs.size()));
    runs.assign(runs_.begin() + qsizetype(from), runs_.end());
    runs_.resize(from);
    part.known.set(phase);
    return runs;
}

TextCells::Outcome TextCells::paintLine(QPainter &painter, const QRect &rect,
                                        const QRect &inkWithin, const QString &text,
                                        qsizetype keptBefore, qsizetype keptAfter)
{
    const qsizetype n = text.size();
    // Where each glyph lies along the line, from its first, in logical 1/64 px; a kept part is
    // placed as a whole, by its first glyph.
    placed_.clear();
    QVarLengthArray<std::pair<Part *, qint64>, 8> kept; // and where each starts
    qint64 x = 0;                                       // the origin of the glyph placed last
    char16_t previous = 0;
    const auto next = [&](char16_t c) {
        if (previous == 0)
            return true;
        const Pair &p = pair(painter, previous, c);
        x += p.distance;
        return p.simple;
    };
    const auto place = [&](qsizetype from, qsizetype to) {
        Part *p = part(painter, QStringView(text).sliced(from, to - from));
        if (!p || !next(p->first))
            return false;
        kept.append({p, x});
        x += p->span;
        previous = p->last;
        return true;
    };
    // What stayed before the change is kept word by word, so that the date outlives the minute.
    for (qsizetype from = 0; from < keptBefore;) {
        qsizetype to = from;
        while (to < keptBefore && !text[to].isSpace())
            ++to;
        while (to < keptBefore && text[to].isSpace())
            ++to;
        if (!place(from, to))
            return Outcome::NotPromised;
        from = to;
    }
    const qsizetype firstAfter = kept.size();
    for (qsizetype i = keptBefore; i < n - keptAfter; ++i) {
        const char16_t c = text[i].unicode();
        const Char ch = character(painter, c); // a copy: placing the pair may add characters
        if (!ch.simple || !next(c))
            return Outcome::NotPromised;
        placed_.push_back({ch.glyph, x, 0});
        previous = c;
    }
    if (keptAfter > 0 && !place(n - keptAfter, n))
        return Outcome::NotPromised;
    x += character(painter, previous).advance;
    // Near the label's edge a glyph's overhang may already make drawText break the line.
    if (x > qint64(rect.width() - 2) * 64)
        return Outcome::NotPromised;

    // The line's origin as drawText works it out, then each glyph's device position as the
    // raster engine does.
    const QTransform t = painter.deviceTransform();
    const qreal xoff = (rect.width() - x / 64.0) / 2;
    const qint64 originX = toFixed(rect.x() + xoff);
    const qint64 baseline = toFixed(rect.y()) + ascent_;
    const auto deviceX = [&](qint64 along) {
        return toFixed((originX + along) / 64.0 * ratio_ + t.dx());
    };
    const qint64 deviceY = toFixed(baseline / 64.0 * ratio_ + t.dy());
    for (Placed &g : placed_) {
        g.x = deviceX(g.x);
        g.y = deviceY;
    }

    // Runs of glyphs whose pixels do not meet each come from one kept image.
    runs_.clear();
    const auto addPart = [&](Part &p, qint64 along) {
        const qint64 px = deviceX(along);
        const QPoint pixel(int(px >> 6), int(deviceY >> 6));
        for (const Run &r : partRuns(painter, p, px, deviceY))
            runs_.push_back({r.first, r.last, r.box.translated(pixel), r.cell});
    };
    for (qsizetype k = 0; k < firstAfter; ++k)
        addPart(*kept[k].first, kept[k].second);
    addRuns(placed_.data(), qsizetype(placed_.size()));
    for (qsizetype k = firstAfter; k < kept.size(); ++k)
        addPart(*kept[k].first, kept[k].second);
    QRect all;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        // Runs are copied whole: a part's last would paint over a glyph whose pixels meet its.
        if (r > 0 && runs_[r - 1].box.right() >= runs_[r].box.left())
            return Outcome::PartsMeet;
        all |= runs_[r].box;
    }

    // The label's pixels are kept between paints: only where the last text lay is cleared.
    const QRect device(QPoint(int(rect.x() * ratio_ + t.dx()), int(rect.y() * ratio_ + t.dy())),
                       QSize(int(rect.width() * ratio_), int(rect.height() * ratio_)));
    if (QRectF(rect.x() * ratio_ + t.dx(), rect.y() * ratio_ + t.dy(), rect.width() * ratio_,
               rect.height() * ratio_) != QRectF(device))
        return Outcome::NotPromised;
    // drawText would draw outside the rectangle where the surface's clip did not stop it.
    if (!device.contains(all))
        return Outcome::NotPromised;
    // The device pixels wholly within the limit.
    const QRect limit(
        QPoint(int(std::ceil(inkWithin.x() * ratio_ + t.dx())),
               int(std::ceil(inkWithin.y() * ratio_ + t.dy()))),
        QPoint(int(std::floor((inkWithin.x() + inkWithin.width()) * ratio_ + t.dx())) - 1,
               int(std::floor((inkWithin.y() + inkWithin.height()) * ratio_ + t.dy())) - 1));
    if (!limit.contains(all))
        return Outcome::NotPromised;

    if (label_.size() != device.size()) {
        label_ = QImage(device.size(), QImage::Format_RGB32);
        label_.fill(back_);
        inked_ = QRect();
    }
    // Cleared by copying a row of the back colour, which runs many times faster than filling.
    if (blank_.size() != std::size_t(device.width()) || (!blank_.empty() && blank_[0] != back_))
        blank_.assign(std::size_t(device.width()), back_);
    uchar *bits = label_.bits();
    const qsizetype stride = label_.bytesPerLine();
    for (int row = inked_.top(); row <= inked_.bottom(); ++row)
        std::memcpy(bits + row * stride + qsizetype(inked_.left()) * 4, blank_.data(),
                    qsizetype(inked_.width()) * 4);
    for (const Run &r : runs_)
        copyPixels(r.cell->pixels, label_, r.box.topLeft() - device.topLeft());
    inked_ = all.translated(-device.topLeft());
    label_.setDevicePixelRatio(ratio_);
    painter.drawImage(QPointF(rect.topLeft()), label_);
    return Outcome::Painted;
}

bool TextCells::paint(QPainter &painter, const QRect &rect, const QString &text, QRgb back,
                      const QRect &inkWithin)
{
    if (text.isEmpty() || qAlpha(back) != 255 || !sameSetting(painter, back))
        return false;
    // drawText leaves trailing spaces out of the line's width.
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    ++paints_;
    // Runs of touching glyphs are few in a face that spaces its characters; a bound keeps an odd
    // face from growing them for ever.
    if (clusters_.size() >= 1024) {
        clusters_.clear();
        for (const auto &p : parts_)
            p->forget();
    }

    // What stayed since the last line, cut where a word or number ends, is copied whole: a clock
    // changes its seconds, and the date and the hour and minute around them stay for a minute.
    qsizetype keptBefore = 0;
    qsizetype keptAfter = 0;
    if (ratio_ == std::floor(ratio_)) {
        const qsizetype n = text.size();
        const qsizetype most = std::min(n, last_.size());
        while (keptBefore < most && text[keptBefore] == last_[keptBefore])
            ++keptBefore;
        while (keptAfter < most - keptBefore &&
               text[n - 1 - keptAfter] == last_[last_.size() - 1 - keptAfter])
            ++keptAfter;
        const auto cut = [&text, n](qsizetype i) {
            return i == 0 || i == n || !text[i - 1].isLetterOrNumber() ||
                   !text[i].isLetterOrNumber();
        };
        while (!cut(keptBefore))
            --keptBefore;
        while (!cut(n - keptAfter))
            --keptAfter;
    }
    last_ = text;
    switch (paintLine(painter, rect, inkWithin, text, keptBefore, keptAfter)) {
    case Outcome::Painted:
        return true;
    case Outcome::NotPromised:
        return false;
    case Outcome::PartsMeet:
        break;
    }
    return paintLine(painter, rect, inkWithin, text, 0, 0) == Outcome::Painted;
}

} // namespace shoeshop
