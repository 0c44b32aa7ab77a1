// The window's own surface. Labels, shapes, lines and the picture have no window of their own:
// the surface paints them from the bottom of their stack to the top, so the picture really covers
// the clock, and a hidden item costs nothing. Child widgets always lie above it.
#pragma once

#include "window/colour.h"
#include "window/layout.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace shoeshop {

class Label;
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
    virtual QRect bounds() const { return rect_; }
    // The pixels that painting the item covers entirely, hiding whatever lies beneath.
    virtual QRect opaqueBounds() const { return {}; }
    virtual void paint(QPainter &painter) const = 0;

protected:
    // Lets an item tell assistive tools that it was shown or hidden.
    virtual void visibilityChanged() {}
    // Schedules a repaint of `rect`, the item's own by default, where the item shows.
    void changed() { changed(bounds()); }
    void changed(const QRect &rect);
    Surface *surface_;
    const layout::ControlSpec &spec_;

private:
    const QRect rect_;
    bool visible_ = true;
};

class Shape : public SurfaceItem
{
public:
    Shape(Surface *surface, const layout::ControlSpec &spec);
    void setBackColor(Colour colour);
    Colour backColor() const { return back_; }
    QRect opaqueBounds() const override { return opaque_; }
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
    const QString &caption() const { return caption_; }
    // Paints the label on the screen before returning.
    void refresh();
    QRect opaqueBounds() const override { return bounds(); }
    void paint(QPainter &painter) const override;

protected:
    void visibilityChanged() override;

private:
    Colour back_ = spec_.back;
    QString caption_;
    QFont font_;
};

class Line : public SurfaceItem
{
public:
    Line(Surface *surface, const layout::ControlSpec &spec);
    float x1() const { return x1_; }
    float y1() const { return y1_; }
    float x2() const { return x2_; }
    float y2() const { return y2_; }
    void setX2(float x);
    void setY2(float y);
    QRect bounds() const override { return bounds_; }
    void paint(QPainter &painter) const override;

private:
    void moveTip(float x, float y);
    QRect box() const;
    float x1_ = spec_.line.x1;
    float y1_ = spec_.line.y1;
    float x2_ = spec_.line.x2;
    float y2_ = spec_.line.y2;
    QRect bounds_;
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
    // Decoded and scaled on first paint, to the device pixels of the rectangle: the photograph
    // shows again with every reset, and decoding it each time would make the window wait.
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

Q_SIGNALS:
    // A label's caption changed, or it was shown or hidden: what assistive tools hear of.
    void labelChanged(const shoeshop::Label *label, bool captionChanged);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class SurfaceItem;
    // Schedules a repaint of `rect` on behalf of `item`, unless a shown opaque item higher in
    // the stack hides all of it: the clock ticks for hours under the picture, and a tick there
    // must cost no paint.
    void itemChanged(const SurfaceItem &item, const QRect &rect);
    void insert(std::unique_ptr<SurfaceItem> item);
    std::vector<std::unique_ptr<SurfaceItem>> items_; // bottom of the stack first
};

QFont windowFont(layout::FontRole role);

} // namespace shoeshop
