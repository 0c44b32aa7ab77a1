#include "window/surface.h"

#include "window/accessibility.h"
#include "window/units.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace shoeshop {

QFont windowFont(layout::FontRole role)
{
    QFont font(layout::FontFace.toString());
    font.setPixelSize(layout::pixelSize(role));
    font.setWeight(QFont::Bold);
    font.setUnderline(layout::underlined(role));
    return font;
}

SurfaceItem::SurfaceItem(Surface *surface, const layout::ControlSpec &spec)
    : surface_(surface), spec_(spec), rect_(toPixels(spec.rect))
{
}

void SurfaceItem::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    // Showing and hiding both change what lies there.
    surface_->itemChanged(*this, bounds());
    visibilityChanged();
}

QRect SurfaceItem::bounds() const
{
    return rect_;
}

bool SurfaceItem::isSeen() const
{
    return visible_ && !surface_->isCovered(*this, bounds());
}

void SurfaceItem::changed(const QRect &rect)
{
    // A hidden item has nothing on the screen to change.
    if (visible_)
        surface_->itemChanged(*this, rect);
}

// Shapes draw their border inside their rectangle, as wide as the border width says.
static QRectF borderRect(QRect r, int width)
{
    const qreal half = width / 2.0;
    return QRectF(r).adjusted(half, half, -half, -half);
}

static qreal cornerRadius(QRect r)
{
    return std::min(r.width(), r.height()) / 8.0;
}

void Shape::setBackColor(Colour colour)
{
    if (back_ == colour)
        return;
    back_ = colour;
    if (spec_.opaque)
        changed();
}

static QRect opaquePart(const layout::ControlSpec &spec, QRect r)
{
    if (!spec.opaque)
        return {};
    // The border's outer pixels may be left partly covered; a rounded one leaves its corners out.
    int inset = std::max(1, spec.borderWidth);
    if (spec.outline == layout::Outline::RoundedRectangle)
        inset += int(std::ceil(cornerRadius(r)));
    return r.adjusted(inset, inset, -inset, -inset);
}

Shape::Shape(Surface *surface, const layout::ControlSpec &spec)
    : SurfaceItem(surface, spec), opaque_(opaquePart(spec, bounds()))
{
}

bool Shape::paintsWithin(const QRect &rect) const
{
    const QRect r = bounds();
    if (!r.intersects(rect))
        return false;
    if (spec_.opaque)
        return true;
    // Antialiasing reaches a pixel beyond the border on either side.
    const int reach = spec_.borderWidth + 1;
    const QRect inside = r.adjusted(reach, reach, -reach, -reach);
    if (!inside.contains(rect))
        return true;
    if (spec_.outline == layout::Outline::Rectangle)
        return false;
    // A rounded corner bends inwards: the rectangle's corners must keep clear of the arcs.
    const qreal half = spec_.borderWidth / 2.0;
    const qreal radius = cornerRadius(r);
    const QRectF arcs = QRectF(r).adjusted(half + radius, half + radius, -half - radius,
                                           -half - radius); // the arcs' centres at its corners
    const qreal clear = radius - half - 1.0;
    const QRectF area(rect); // pixel edges, not pixel centres
    const qreal xs[] = {area.left(), area.right()};
    const qreal ys[] = {area.top(), area.bottom()};
    for (const qreal x : xs) {
        for (const qreal y : ys) {
            const qreal cx = std::clamp(x, arcs.left(), arcs.right());
            const qreal cy = std::clamp(y, arcs.top(), arcs.bottom());
            if (std::hypot(x - cx, y - cy) >= clear && x != cx && y != cy)
                return true;
        }
    }
    return false;
}

void Shape::paint(QPainter &painter) const
{
    const QRect r = bounds();
    const QRectF edge = borderRect(r, spec_.borderWidth);
    QPen pen(toQColor(spec_.border, surface_->palette()), spec_.borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(spec_.opaque ? QBrush(toQColor(back_, surface_->palette())) : Qt::NoBrush);
    if (spec_.outline == layout::Outline::Rectangle) {
        painter.drawRect(edge);
    } else {
        const qreal radius = cornerRadius(r);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawRoundedRect(edge, radius, radius);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
}

Label::Label(Surface *surface, const layout::ControlSpec &spec)
    : SurfaceItem(surface, spec), caption_(spec.caption.toString()), font_(windowFont(spec.font)),
      // A glyph's antialiased edge may reach a pixel beyond the line on either side.
      lineRows_(QFontMetrics(font_).height() + 2)
{
}

QRect Label::lineBand() const
{
    const QRect r = bounds();
    return QRect(r.x(), r.y(), r.width(), std::min(r.height(), lineRows_));
}

void Label::setBackColor(Colour colour)
{
    if (back_ == colour)
        return;
    back_ = colour;
    changed();
}

void Label::setCaption(const QString &caption)
{
    setCaption(caption, bounds());
}

void Label::setCaption(const QString &caption, const QRect &repaint)
{
    pending_ = nullptr;
    if (caption_ == caption)
        return;
    caption_ = caption;
    bandOnly_ = repaint != bounds();
    changed(repaint);
    notifyLabelChanged(surface_, this, true);
}

void Label::setCaption(std::function<QString()> make)
{
    // The clock's next line mostly lies where the last one did: only those rows are repainted.
    if (isSeen()) {
        setCaption(make(), banded_ ? lineBand() : bounds());
        return;
    }
    // Showing or uncovering the label repaints it, and the paint makes the caption.
    pending_ = std::move(make);
    notifyLabelChanged(surface_, this, true);
}

void Label::visibilityChanged()
{
    notifyLabelChanged(surface_, this, false);
}

QColor Label::textColour() const
{
    return textColourOn(back_, QPalette::ButtonText, surface_->palette());
}

const QString &Label::caption() const
{
    if (pending_)
        caption_ = std::exchange(pending_, nullptr)();
    return caption_;
}

void Label::refresh()
{
    surface_->repaint(bounds());
}

void Label::paint(QPainter &painter) const
{
    const QRect r = bounds();
    const QColor back = toQColor(back_, surface_->palette());
    painter.setFont(font_);
    painter.setPen(textColour());
    // The clock's line changes every second: the label is drawn from glyphs kept from earlier ones.
    banded_ = cells_.paint(painter, r, caption(), back.rgba(), lineBand());
    // A line that broke or left the rows where the last one lay was given only those rows.
    if (std::exchange(bandOnly_, false) && !banded_)
        surface_->update(r);
    if (banded_)
        return;
    painter.fillRect(r, back);
    if (caption_.isEmpty())
        return;
    // A caption breaks into lines at CR LF as well as where the label is too narrow.
    QString text = caption_;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void Line::setX2(float x)
{
    moveTip(x, y2_);
}

void Line::setY2(float y)
{
    moveTip(x2_, y);
}

void Line::moveTip(float x, float y)
{
    if (x == x2_ && y == y2_)
        return;
    // A hidden hand has no place on the screen to repaint: the clock ticks hidden for hours.
    if (!isVisible()) {
        x2_ = x;
        y2_ = y;
        bounds_.reset();
        return;
    }
    const QRect was = bounds();
    x2_ = x;
    y2_ = y;
    bounds_.reset();
    // One rectangle for both places: the two X2 and Y2 writes of a move then add only one.
    changed(was | bounds());
}

QRect Line::bounds() const
{
    if (!bounds_)
        bounds_ = box();
    return *bounds_;
}

QRect Line::box() const
{
    const QPointF a = toPixels(x1_, y1_);
    const QPointF b = toPixels(x2_, y2_);
    // Round caps and antialiasing reach half a pen width and a pixel beyond the end points.
    const qreal margin = spec_.borderWidth / 2.0 + 1.0;
    const QRectF box = QRectF(a, b).normalized().adjusted(-margin, -margin, margin, margin);
    return box.toAlignedRect();
}

void Line::paint(QPainter &painter) const
{
    const QColor colour = toQColor(spec_.border, surface_->palette());
    const qreal ratio = painter.device()->devicePixelRatioF();
    const auto matches = [&](const Sprite &s) {
        return s.x1 == x1_ && s.y1 == y1_ && s.x2 == x2_ && s.y2 == y2_ &&
               s.colour == colour.rgba() && s.ratio == ratio;
    };
    // The places were drawn in the order the hand reached them: a hand stands where it stood at
    // the last paint, or at the place drawn after it.
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const std::size_t at = (lastSprite_ + i) % sprites_.size();
        if (matches(sprites_[at])) {
            lastSprite_ = at;
            painter.drawImage(sprites_[at].origin, sprites_[at].image);
            return;
        }
    }

    // The sprite starts on a whole device pixel, so that the stroke keeps the fractions of its
    // end points within the device's pixels, as if drawn straight onto the surface.
    const QRect device =
        QRectF(QRectF(bounds()).topLeft() * ratio, QRectF(bounds()).bottomRight() * ratio)
            .toAlignedRect();
    const QPointF origin = QPointF(device.topLeft()) / ratio;
    QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter sprite(&image);
    QPen pen(colour, spec_.borderWidth);
    pen.setCapStyle(Qt::RoundCap);
    sprite.setPen(pen);
    sprite.setRenderHint(QPainter::Antialiasing, true);
    sprite.translate(-origin);
    sprite.drawLine(toPixels(x1_, y1_), toPixels(x2_, y2_));
    sprite.end();

    if (sprites_.size() == MaxSprites)
        sprites_.erase(sprites_.begin());
    sprites_.push_back({x1_, y1_, x2_, y2_, colour.rgba(), ratio, origin, std::move(image)});
    lastSprite_ = sprites_.size() - 1;
    painter.drawImage(origin, sprites_.back().image);
}

Picture::Picture(Surface *surface, const layout::ControlSpec &spec, QString resource)
    : SurfaceItem(surface, spec), resource_(std::move(resource))
{
}

void Picture::paint(QPainter &painter) const
{
    const QRect r = bounds();
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize deviceSize = (QSizeF(r.size()) * ratio).toSize();
    if (scaled_.size() != deviceSize) {
        // Stretched to fill the rectangle, neither cropped nor kept at its own size.
        const QImage image(resource_);
        scaled_ = QPixmap::fromImage(
            image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(r.topLeft(), scaled_);
}

Surface::Surface(QWidget *parent) : QWidget(parent)
{
    // The surface paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Surface::~Surface() = default;

void Surface::insert(std::unique_ptr<SurfaceItem> item)
{
    const int stack = item->spec().stack;
    // Bottom of the stack first: higher stack numbers lie lower.
    const auto at = std::find_if(items_.begin(), items_.end(), [stack](const auto &other) {
        return other->spec().stack < stack;
    });
    items_.insert(at, std::move(item));
    for (const auto &each : items_)
        each->coverers_.reset();
}

bool Surface::isCovered(const SurfaceItem &item, const QRect &rect) const
{
    // Asked several times a tick: the items that could cover this one are found once, as an
    // item's opaque part stays where it is.
    if (!item.coverers_) {
        item.coverers_.emplace();
        for (auto above = items_.rbegin(); above != items_.rend() && above->get() != &item;
             ++above) {
            if (!(*above)->opaqueBounds().isEmpty())
                item.coverers_->push_back({above->get(), (*above)->opaqueBounds()});
        }
    }
    return std::any_of(item.coverers_->begin(), item.coverers_->end(), [&rect](const auto &c) {
        return c.first->isVisible() && c.second.contains(rect);
    });
}

void Surface::itemChanged(const SurfaceItem &item, const QRect &rect)
{
    // The picture covers the clock: a tick under it must cost no paint.
    if (isCovered(item, rect))
        return;
    if (batches_ == 0) {
        update(rect);
        return;
    }
    QRect merged = rect;
    for (auto it = gathered_.begin(); it != gathered_.end();) {
        if (it->intersects(merged)) {
            merged |= *it;
            it = gathered_.erase(it);
            it = gathered_.begin(); // the larger rectangle may now meet one passed over
        } else {
            ++it;
        }
    }
    gathered_.push_back(merged);
}

Surface::Batch::~Batch()
{
    if (--surface_.batches_ > 0)
        return;
    for (const QRect &rect : surface_.gathered_)
        surface_.update(rect);
    surface_.gathered_.clear();
}

void Surface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRegion &dirty = event->region();
    const QColor back = toQColor(layout::WindowBack, palette());
    // Setting a clip costs about as much as copying a hand's image: a clip already set is kept.
    QRect clip;
    const auto clipTo = [&painter, &clip](const QRect &rect) {
        if (rect != clip)
            painter.setClipRect(rect);
        clip = rect;
    };
    for (const QRect &rect : dirty) {
        // Under a label or the picture the window's own colour would only be painted over.
        const bool hidden = std::any_of(items_.begin(), items_.end(), [&rect](const auto &item) {
            return item->isVisible() && item->opaqueBounds().contains(rect);
        });
        // Clipped to the rectangle, the fill is a plain one instead of span by span through the
        // dirty region (a tick's hands and label make it several rectangles).
        if (!hidden) {
            clipTo(rect);
            painter.fillRect(rect, back);
        }
    }
    for (const auto &item : items_) {
        if (!item->isVisible())
            continue;
        const QRect bounds = item->bounds();
        QRect touched;
        QRect whole; // the dirty rectangles that part lies in
        for (const QRect &rect : dirty) {
            const QRect part = rect & bounds;
            if (!part.isEmpty() && item->paintsWithin(part) && !isCovered(*item, part)) {
                touched |= part;
                whole |= rect;
            }
        }
        if (touched.isEmpty())
            continue;
        // Clipped to the item, the clip is mostly one rectangle, which paints much faster; items
        // that keep to their bounds share the dirty rectangle's clip, as the hands do on a tick.
        clipTo(item->staysInBounds() ? whole : touched);
        item->paint(painter);
    }
}

} // namespace shoeshop
