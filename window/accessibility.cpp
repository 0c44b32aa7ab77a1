#include "window/accessibility.h"

#include "window/surface.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>

#include <vector>

namespace shoeshop {

namespace {

std::vector<const Label *> speakingLabels(const Surface *surface)
{
    std::vector<const Label *> labels;
    // The surface keeps the bottom of the stack first; a reader meets them in the table's order.
    for (auto it = surface->items().rbegin(); it != surface->items().rend(); ++it) {
        if (const auto *label = dynamic_cast<const Label *>(it->get()))
            labels.push_back(label);
    }
    return labels;
}

class AccessibleLabel : public QAccessibleInterface
{
public:
    AccessibleLabel(Surface *surface, const Label *label) : surface_(surface), label_(label) {}

    bool isValid() const override { return surface_ != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent()->window(); }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(surface_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Value) {
            QString text = label_->caption();
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return text;
        }
        if (t == QAccessible::Description)
            return label_->spec().name.toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const QRect local = label_->bounds();
        return QRect(surface_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !label_->isVisible() || !surface_->isVisible();
        return s;
    }
    const Label *label() const { return label_; }

private:
    Surface *surface_;
    const Label *label_;
};

// The surfaces whose interface a tool has asked for: only they have anyone to tell of changes.
QSet<const Surface *> &surfacesInUse()
{
    static QSet<const Surface *> surfaces;
    return surfaces;
}

class AccessibleSurface : public QAccessibleWidget
{
public:
    explicit AccessibleSurface(Surface *surface)
        : QAccessibleWidget(surface, QAccessible::Window), surface_(surface)
    {
        surfacesInUse().insert(surface);
    }
    ~AccessibleSurface() override
    {
        surfacesInUse().remove(surface_);
        for (QAccessibleInterface *label : labels_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(label));
    }

    int childCount() const override
    {
        return QAccessibleWidget::childCount() + int(labelInterfaces().size());
    }
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto &labels = labelInterfaces();
        return index - widgets < int(labels.size()) ? labels[std::size_t(index - widgets)]
                                                    : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto &labels = labelInterfaces();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (labels[i] == child)
                return QAccessibleWidget::childCount() + int(i);
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    AccessibleLabel *interfaceFor(const Label *label) const
    {
        for (AccessibleLabel *each : labelInterfaces()) {
            if (each->label() == label)
                return each;
        }
        return nullptr;
    }

private:
    // Made once the surface holds its items, and registered so that each keeps one id.
    const std::vector<AccessibleLabel *> &labelInterfaces() const
    {
        if (labels_.empty()) {
            for (const Label *label : speakingLabels(surface_)) {
                auto *iface = new AccessibleLabel(surface_, label);
                QAccessible::registerAccessibleInterface(iface);
                labels_.push_back(iface);
            }
        }
        return labels_;
    }

    Surface *surface_;
    mutable std::vector<AccessibleLabel *> labels_;
};

} // namespace

QAccessibleInterface *accessibleSurfaceFactory(const QString &, QObject *object)
{
    if (auto *surface = qobject_cast<Surface *>(object))
        return new AccessibleSurface(surface);
    return nullptr;
}

void notifyLabelChanged(Surface *surface, const Label *label, bool textChanged)
{
    // Cheap when nobody listens: the clock's hidden line changes every second.
    if (!surfacesInUse().contains(surface))
        return;
    auto *iface = static_cast<AccessibleSurface *>(QAccessible::queryAccessibleInterface(surface));
    AccessibleLabel *labelIface = iface ? iface->interfaceFor(label) : nullptr;
    if (!labelIface)
        return;
    if (textChanged) {
        QAccessibleEvent event(labelIface, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleEvent event(labelIface, label->isVisible() ? QAccessible::ObjectShow
                                                              : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace shoeshop
