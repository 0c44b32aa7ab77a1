#include "window/surface.h"

#include "window/units.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN
#include <qt_windows.h> // without the min and max macros
#endif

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

void Shape::setBackColor(Colour colour)
{
    if (back_ == colour)
        return;
    back_ = colour;
    if (spec_.opaque)
        changed();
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
    : SurfaceItem(surface, spec), caption_(spec.caption.toString()), font_(windowFont(spec.font))
{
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
    if (caption_ == caption)
        return;
    caption_ = caption;
    changed();
    Q_EMIT surface_->labelChanged(this, true);
}

void Label::visibilityChanged()
{
    Q_EMIT surface_->labelChanged(this, false);
}

QColor Label::textColour() const
{
    return textColourOn(back_, QPalette::ButtonText, surface_->palette());
}

void Label::refresh()
{
    surface_->repaint(bounds());
#ifdef Q_OS_WIN
    // A refresh comes before the window stands still (the checkout's pause), so the drawing is
    // sent on now: Windows may hold it in the thread's GDI batch, and Wine sends it to the screen
    // only once the thread looks for messages (without this, the total showed under Wine only
    // after the pause). The look dispatches nothing.
    ::GdiFlush();
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
#endif
}

void Label::paint(QPainter &painter) const
{
    const QRect r = bounds();
    painter.fillRect(r, toQColor(back_, surface_->palette()));
    if (caption_.isEmpty())
        return;
    // A caption breaks into lines at CR LF as well as where the label is too narrow.
    QString text = caption_;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.setFont(font_);
    painter.setPen(textColour());
    painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

Line::Line(Surface *surface, const layout::ControlSpec &spec)
    : SurfaceItem(surface, spec), bounds_(box())
{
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
    const QRect was = bounds_;
    x2_ = x;
    y2_ = y;
    bounds_ = box();
    // Both places: where the hand was is cleared, where it is now is drawn.
    changed(was | bounds_);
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
    QPen pen(toQColor(spec_.border, surface_->palette()), spec_.borderWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawLine(toPixels(x1_, y1_), toPixels(x2_, y2_));
    painter.setRenderHint(QPainter::Antialiasing, false);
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
}

void Surface::itemChanged(const SurfaceItem &item, const QRect &rect)
{
    for (auto above = items_.rbegin(); above != items_.rend() && above->get() != &item; ++above) {
        if ((*above)->isVisible() && (*above)->opaqueBounds().contains(rect))
            return;
    }
    update(rect);
}

void Surface::paintEvent(QPaintEvent *event)
{
    // Qt clips the painter to the region that needs painting.
    QPainter painter(this);
    painter.fillRect(event->rect(), toQColor(layout::WindowBack, palette()));
    for (const auto &item : items_) {
        if (item->isVisible() && event->region().intersects(item->bounds()))
            item->paint(painter);
    }
}

} // namespace shoeshop
