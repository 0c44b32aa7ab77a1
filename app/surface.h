// The window's own surface. Labels, shapes, lines and the picture have no window of their own:
// the surface paints them from the bottom of their stack to the top, so the picture really covers
// the clock, and a hidden item costs nothing. Child widgets always lie above it.
#pragma once

#include "app/colour.h"
#include "app/layout.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>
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
    virtual void paint(QPainter &painter) const = 0;

protected:
    void changed(); // schedules a repaint of the item's rectangle
    Surface *surface_;
    const layout::ControlSpec &spec_;

private:
    bool visible_ = true;
};

class Shape : public SurfaceItem
{
public:
    using SurfaceItem::SurfaceItem;
    void setBackColor(Colour colour);
    Colour backColor() const { return back_; }
    void paint(QPainter &painter) const override;

private:
    Colour back_ = spec_.back;
};

class Label : public SurfaceItem
{
public:
    Label(Surface *surface, const layout::ControlSpec &spec);
    void setBackColor(Colour colour);
    Colour backColor() const { return back_; }
    void setCaption(const QString &caption);
    const QString &caption() const { return caption_; }
    // Paints the label on the screen before returning.
    void refresh();
    void paint(QPainter &painter) const override;

private:
    Colour back_ = spec_.back;
    QString caption_;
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
    void paint(QPainter &painter) const override;

private:
    void moveTip(float x, float y);
    float x1_ = spec_.line.x1;
    float y1_ = spec_.line.y1;
    float x2_ = spec_.line.x2;
    float y2_ = spec_.line.y2;
};

class Picture : public SurfaceItem
{
public:
    Picture(Surface *surface, const layout::ControlSpec &spec, QString resource);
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void insert(std::unique_ptr<SurfaceItem> item);
    std::vector<std::unique_ptr<SurfaceItem>> items_; // bottom of the stack first
};

QFont windowFont(layout::FontRole role);

} // namespace shoeshop
