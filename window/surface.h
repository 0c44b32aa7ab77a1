// The window's own surface. Labels, shapes, lines and the picture have no window of their own:
// the surface paints them from the bottom of their stack to the top, so the picture really covers
// the clock, and a hidden item costs nothing. Child widgets always lie above it.
#pragma once

#include "window/colour.h"
#include "window/layout.h"
#include "window/text_cells.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace shoeshop {

class Surface;

class SurfaceItem
{
public:
    SurfaceItem(Surface *surface, const layout::ControlSpec &spec);
    virtual ~SurfaceItem() = default;
    SurfaceItem(const SurfaceItem &) = delete;
    SurfaceItem &operator=(const SurfaceItem &) = delete;

    const layout::ControlSpec &spec() const { return spec_; }

    void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // The pixels that painting the item touches.
    virtual QRect bounds() const;
    // The pixels that painting the item covers entirely, hiding whatever lies beneath; they stay
    // the same for the item's life.
    virtual QRect opaqueBounds() const { return {}; }
    // Whether painting the item changes any pixel of `rect`; a transparent shape only has its
    // border to paint.
    virtual bool paintsWithin(const QRect &rect) const { return bounds().intersects(rect); }
    // Whether paint() leaves every pixel outside bounds() as it was, whatever the clip: the
    // surface may then paint the item under a clip it already has set.
    virtual bool staysInBounds() const { return false; }
    virtual void paint(QPainter &painter) const = 0;

protected:
    // Lets an item tell assistive tools that it was shown or hidden.
    virtual void visibilityChanged() {}
    // Shown and not hidden under an opaque item higher in the stack.
    bool isSeen() const;
    // Schedules a repaint of the item's rectangle, or of `rect`, if the item shows there.
    void changed() { changed(bounds()); }
    void changed(const QRect &rect);
    Surface *surface_;
    const layout::ControlSpec &spec_;

private:
    friend class Surface;
    const QRect rect_; // asked for many times a paint, and fixed but for a line's
    bool visible_ = true;
    // The items higher in the stack that hide what lies under their opaque part, and that part.
    mutable std::optional<std::vector<std::pair<const SurfaceItem *, QRect>>> coverers_;
};

class Shape : public SurfaceItem
{
public:
    Shape(Surface *surface, const layout::ControlSpec &spec);
    void setBackColor(Colour colour);
    Colour backColor() const { return back_; }
    QRect opaqueBounds() const override { return opaque_; }
    bool paintsWithin(const QRect &rect) const override;
    // The border is drawn inside the rectangle.
    bool staysInBounds() const override { return true; }
    void paint(QPainter &painter) const override;

private:
    Colour back_ = spec_.back;
    const QRect opaque_;
};

class Label : public SurfaceItem
{
public:
    Label(Surface *surface, const layout::ControlSpec &spec);
    void setBackColor(Colour colour);
    Colour backColor() const { return back_; }
    // What the caption is drawn in, on the back colour.
    QColor textColour() const;
    void setCaption(const QString &caption);
    // A caption made only once it can be seen or is read: the clock's line changes every second,
    // and mostly nobody sees it, hidden or under the picture.
    void setCaption(std::function<QString()> make);
    const QString &caption() const;
    // Paints the label on the screen before returning.
    void refresh();
    QRect opaqueBounds() const override { return bounds(); }
    void paint(QPainter &painter) const override;

protected:
    void visibilityChanged() override;

private:
    void setCaption(const QString &caption, const QRect &repaint);
    // Where one line of the caption inks: a new line there needs only these rows repainted.
    QRect lineBand() const;
    Colour back_ = spec_.back;
    mutable QString caption_;
    mutable std::function<QString()> pending_;
    QFont font_;
    int lineRows_;
    mutable TextCells cells_;
    mutable bool banded_ = false;   // the caption painted last lies within the line's band
    mutable bool bandOnly_ = false; // and only that band was asked to be repainted for this one
};

class Line : public SurfaceItem
{
public:
    using SurfaceItem::SurfaceItem;
    float x1() const { return x1_; }
    float y1() const { return y1_; }
    float x2() const { return x2_; }
    float y2() const { return y2_; }
    void setX2(float x);
    void setY2(float y);
    QRect bounds() const override;
    // A hand's image is transparent beyond its stroke, which the bounds' margin holds.
    bool staysInBounds() const override { return true; }
    void paint(QPainter &painter) const override;

private:
    void moveTip(float x, float y);
    QRect box() const;
    float x1_ = spec_.line.x1;
    float y1_ = spec_.line.y1;
    float x2_ = spec_.line.x2;
    float y2_ = spec_.line.y2;
    mutable std::optional<QRect> bounds_; // worked out once a move

    // Antialiased strokes are costly to rasterise and a clock hand only ever stands at 60 places
    // an hour, so each place is drawn once and then copied.
    struct Sprite
    {
        float x1, y1, x2, y2;
        QRgb colour;
        qreal ratio;
        QPointF origin;
        QImage image;
    };
    static constexpr std::size_t MaxSprites = 60;
    mutable std::vector<Sprite> sprites_; // the most recently drawn last
    mutable std::size_t lastSprite_ = 0;  // the one painted last
};

class Picture : public SurfaceItem
{
public:
    Picture(Surface *surface, const layout::ControlSpec &spec, QString resource);
    // Scaled to whole device pixels, the photograph may leave its last pixel part uncovered.
    QRect opaqueBounds() const override { return bounds().adjusted(1, 1, -1, -1); }
    void paint(QPainter &painter) const override;

private:
    QString resource_;
    // Decoded and scaled on first paint, to the device pixels of the rectangle.
    mutable QPixmap scaled_;
};

class Surface : public QWidget
{
    Q_OBJECT

public:
    explicit Surface(QWidget *parent = nullptr);
    ~Surface() override;

    // Takes the item; items are painted in the order of their stack numbers.
    template <typename Item, typename... Args>
    Item *add(const layout::ControlSpec &spec, Args &&...args)
    {
        auto item = std::make_unique<Item>(this, spec, std::forward<Args>(args)...);
        Item *raw = item.get();
        insert(std::move(item));
        return raw;
    }

    const std::vector<std::unique_ptr<SurfaceItem>> &items() const { return items_; }

    // While a batch lives, the items' changes are gathered and scheduled for repaint when it
    // ends: a run of settings on the same place asks for its repaint once. Qt's dirty region is
    // costly to grow by rectangles that overlap it.
    class [[nodiscard]] Batch
    {
    public:
        explicit Batch(Surface &surface) : surface_(surface) { ++surface_.batches_; }
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Surface &surface_;
    };

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class SurfaceItem;
    // Whether a shown item higher in the stack than `item` hides all of `rect`.
    bool isCovered(const SurfaceItem &item, const QRect &rect) const;
    // Schedules a repaint of `rect` on behalf of `item`, unless nothing of it would show.
    void itemChanged(const SurfaceItem &item, const QRect &rect);
    void insert(std::unique_ptr<SurfaceItem> item);
    std::vector<std::unique_ptr<SurfaceItem>> items_; // bottom of the stack first
    int batches_ = 0;
    std::vector<QRect> gathered_; // apart from one another
};

QFont windowFont(layout::FontRole role);

} // namespace shoeshop
