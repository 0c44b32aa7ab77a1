#include "window/accessibility.h"

#include "window/brand_list.h"
#include "window/surface.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <vector>

namespace shoeshop {

namespace {

// The total and the thank-you line: what the checkout has to tell.
bool isCheckout(const Label &label)
{
    const QStringView name = label.spec().name;
    return name == u"lblTotalCost" || name == u"lblGreeting";
}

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

// A caption as read aloud: without the marker of its access key.
QString withoutAccessMarker(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

class AccessibleLabel : public QAccessibleInterface
{
public:
    AccessibleLabel(Surface *surface, const Label *label) : surface_(surface), label_(label) {}

    bool isValid() const override { return surface_ != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent()->window(); }
    QAccessibleInterface *parent() const override { return parent_; }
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
    void setParent(QAccessibleInterface *parent) { parent_ = parent; }

private:
    Surface *surface_;
    const Label *label_;
    QAccessibleInterface *parent_ = nullptr;
};

// The checkout's total and thank-you line, as one notification: screen readers read a
// notification out, with the text it holds, when it starts to show, where they pass over a label
// that shows or changes. It shows while the total does.
class AccessibleCheckout : public QAccessibleInterface
{
public:
    AccessibleCheckout(Surface *surface, QAccessibleInterface *parent,
                       std::vector<AccessibleLabel *> lines)
        : surface_(surface), parent_(parent), lines_(std::move(lines))
    {
    }

    bool isValid() const override { return surface_ != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent_->window(); }
    QAccessibleInterface *parent() const override { return parent_; }
    QAccessibleInterface *child(int index) const override
    {
        return index >= 0 && index < childCount() ? lines_[std::size_t(index)] : nullptr;
    }
    int childCount() const override { return int(lines_.size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i] == child)
                return int(i);
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (AccessibleLabel *line : lines_) {
            if (!line->state().invisible && line->rect().contains(x, y))
                return line;
        }
        return nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        QRect area;
        for (AccessibleLabel *line : lines_)
            area |= line->rect();
        return area;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = lines_.empty() || lines_.front()->state().invisible;
        return s;
    }

private:
    Surface *surface_;
    QAccessibleInterface *parent_;
    std::vector<AccessibleLabel *> lines_; // the total first
};

// The surfaces whose interface a tool has asked for: only they have anyone to tell of changes.
QSet<const Surface *> &surfacesInUse()
{
    static QSet<const Surface *> surfaces;
    return surfaces;
}

// Tells assistive tools that a surface label changed its text or was shown or hidden.
void notifyLabelChanged(Surface *surface, const Label *label, bool textChanged);

class AccessibleSurface : public QAccessibleWidget
{
public:
    explicit AccessibleSurface(Surface *surface)
        : QAccessibleWidget(surface, QAccessible::Window), surface_(surface)
    {
        surfacesInUse().insert(surface);
        labelNews_ = QObject::connect(surface, &Surface::labelChanged, surface,
                                      [surface](const Label *label, bool captionChanged) {
                                          notifyLabelChanged(surface, label, captionChanged);
                                      });
    }
    ~AccessibleSurface() override
    {
        QObject::disconnect(labelNews_);
        surfacesInUse().remove(surface_);
        for (QAccessibleInterface *each : owned_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(each));
    }

    int childCount() const override
    {
        return QAccessibleWidget::childCount() + int(ownChildren().size());
    }
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto &own = ownChildren();
        return index - widgets < int(own.size()) ? own[std::size_t(index - widgets)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto &own = ownChildren();
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i] == child)
                return QAccessibleWidget::childCount() + int(i);
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    AccessibleLabel *interfaceFor(const Label *label) const
    {
        ownChildren();
        for (AccessibleLabel *each : labels_) {
            if (each->label() == label)
                return each;
        }
        return nullptr;
    }
    QAccessibleInterface *checkout() const
    {
        ownChildren();
        return checkout_;
    }

private:
    // The labels, then the checkout's notification holding its two; made once the surface holds
    // its items, and registered so that each keeps one id.
    const std::vector<QAccessibleInterface *> &ownChildren() const
    {
        if (!owned_.empty())
            return children_;
        std::vector<AccessibleLabel *> lines;
        for (const Label *label : speakingLabels(surface_)) {
            auto *iface = new AccessibleLabel(surface_, label);
            QAccessible::registerAccessibleInterface(iface);
            owned_.push_back(iface);
            labels_.push_back(iface);
            if (isCheckout(*label)) {
                lines.push_back(iface);
            } else {
                iface->setParent(const_cast<AccessibleSurface *>(this));
                children_.push_back(iface);
            }
        }
        if (!lines.empty()) {
            auto *checkout =
                new AccessibleCheckout(surface_, const_cast<AccessibleSurface *>(this), lines);
            QAccessible::registerAccessibleInterface(checkout);
            for (AccessibleLabel *line : lines)
                line->setParent(checkout);
            owned_.push_back(checkout);
            children_.push_back(checkout);
            checkout_ = checkout;
        }
        return children_;
    }

    Surface *surface_;
    QMetaObject::Connection labelNews_;
    mutable std::vector<QAccessibleInterface *> owned_;    // everything made, to delete
    mutable std::vector<QAccessibleInterface *> children_; // the surface's own children
    mutable std::vector<AccessibleLabel *> labels_;
    mutable QAccessibleInterface *checkout_ = nullptr;
};

// Whether the control obeys an assistive tool: as it obeys keys and clicks, only while it shows
// and is enabled.
bool obeys(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled();
}

// Option buttons, check boxes and push buttons. An action does what a click does: the Click
// handlers hang on the click, and Qt's own interface would toggle a box without it, or press a
// hidden button.
class AccessibleButton : public QAccessibleWidget
{
public:
    AccessibleButton(QAbstractButton *button, QAccessible::Role role)
        : QAccessibleWidget(button, role)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? withoutAccessMarker(button()->text()) : name;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        if (const auto *push = qobject_cast<const QPushButton *>(button()))
            s.defaultButton = push->isDefault();
        s.offscreen = s.offscreen || isWhollyCovered(widget());
        return s;
    }
    QStringList actionNames() const override
    {
        if (!obeys(widget()))
            return {};
        QStringList names{role() == QAccessible::Button ? pressAction() : toggleAction()};
        names += QAccessibleWidget::actionNames();
        return names;
    }
    void doAction(const QString &action) override
    {
        if (!obeys(widget()))
            return;
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction() || action == toggleAction()) {
            const QKeySequence key = QKeySequence::mnemonic(button()->text());
            if (!key.isEmpty())
                return {key.toString(QKeySequence::NativeText)};
            return {};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

// The window's frames: named by their title, and not showing while another covers them.
class AccessibleFrame : public QAccessibleWidget
{
public:
    explicit AccessibleFrame(QGroupBox *frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? withoutAccessMarker(static_cast<QGroupBox *>(widget())->title())
                                  : name;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.offscreen = s.offscreen || isWhollyCovered(widget());
        return s;
    }
    QStringList actionNames() const override
    {
        return obeys(widget()) ? QAccessibleWidget::actionNames() : QStringList();
    }
    void doAction(const QString &action) override
    {
        if (obeys(widget()))
            QAccessibleWidget::doAction(action);
    }
};

// A row of the brand list. Made here rather than by Qt's item-view interface, whose action on a
// row selects it without making it current, and on the brand already selected does nothing at
// all, so that after a re-order a tool could not start the next order with the same brand.
class AccessibleBrandRow : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleTableCellInterface
{
public:
    AccessibleBrandRow(BrandList *list, int row) : list_(list), row_(row) {}

    int row() const { return row_; }
    const BrandList *list() const { return list_; }

    bool isValid() const override { return list_ && row_ < list_->model()->rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list_->window()->windowHandle(); }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(list_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? index().data(Qt::AccessibleTextRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const QRect local = list_->visualRect(index());
        return QRect(list_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = list_->currentIndex() == index();
        s.disabled = !list_->isEnabled();
        s.invisible = !list_->isVisible();
        // Scrolled out of the list: there, but not showing.
        s.offscreen = !list_->viewport()->rect().intersects(list_->visualRect(index()));
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        return obeys(list_) ? QStringList{toggleAction()} : QStringList();
    }
    void doAction(const QString &action) override
    {
        if (action == toggleAction() && obeys(list_))
            list_->clickRow(row_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    bool isSelected() const override { return list_->selectionModel()->isSelected(index()); }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QModelIndex index() const { return list_->model()->index(row_, 0); }

    QPointer<BrandList> list_;
    int row_;
};

// The brand list: its rows are its children, made as a reader asks for them, so that a list of
// millions costs nothing until it is read. It is a table of one column, as Qt's item views are:
// that tells a reader that the list manages its rows and they need not be walked.
class AccessibleBrandList : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit AccessibleBrandList(BrandList *list) : QAccessibleWidget(list, QAccessible::List) {}
    ~AccessibleBrandList() override
    {
        for (const QAccessible::Id id : std::as_const(rows_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list()->model()->rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto made = rows_.constFind(index); made != rows_.cend())
            return QAccessible::accessibleInterface(*made);
        auto *row = new AccessibleBrandRow(list(), index);
        rows_.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *row = dynamic_cast<const AccessibleBrandRow *>(child);
        return row && row->list() == list() ? row->row() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex at = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = list()->currentIndex();
        return list()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        return column == 0 ? child(row) : nullptr;
    }
    int selectedCellCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (const int row : selectedRows())
            cells << child(row);
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (const QModelIndex &index : list()->selectionModel()->selectedIndexes())
            rows << index.row();
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override
    {
        return list()->selectionModel()->isRowSelected(row, QModelIndex());
    }
    // Choosing a brand through the table is a click on its row; the one chosen stays chosen,
    // as it does for the mouse and the keys.
    bool selectRow(int row) override
    {
        if (!obeys(list()) || row < 0 || row >= childCount())
            return false;
        list()->clickRow(row);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Rows are named by their number, which the list keeps: what a change leaves beyond the end
    // stops being valid by itself.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    BrandList *list() const { return static_cast<BrandList *>(widget()); }

    mutable QHash<int, QAccessible::Id> rows_;
};

} // namespace

bool isWhollyCovered(const QWidget *widget)
{
    QRect area = widget->rect();
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        area = area.translated(w->pos()) & parent->rect();
        if (area.isEmpty())
            return false;
        // Later children lie on top; only one that paints its whole rectangle hides what is below.
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings[i]);
            if (above && !above->isWindow() && !above->isHidden() &&
                (above->autoFillBackground() || above->testAttribute(Qt::WA_OpaquePaintEvent)) &&
                above->geometry().contains(area))
                return true;
        }
    }
    return false;
}

QAccessibleInterface *accessibleWindowFactory(const QString &, QObject *object)
{
    if (auto *surface = qobject_cast<Surface *>(object))
        return new AccessibleSurface(surface);
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !qobject_cast<Surface *>(widget->window()))
        return nullptr; // a dialog's controls keep Qt's own interfaces
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        return new AccessibleButton(box, QAccessible::CheckBox);
    if (auto *option = qobject_cast<QRadioButton *>(widget))
        return new AccessibleButton(option, QAccessible::RadioButton);
    if (auto *push = qobject_cast<QPushButton *>(widget))
        return new AccessibleButton(push, QAccessible::Button);
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        return new AccessibleFrame(frame);
    if (auto *list = qobject_cast<BrandList *>(widget))
        return new AccessibleBrandList(list);
    return nullptr;
}

QAccessibleInterface *accessibleLabel(Surface *surface, const Label *label)
{
    auto *iface = static_cast<AccessibleSurface *>(QAccessible::queryAccessibleInterface(surface));
    return iface ? iface->interfaceFor(label) : nullptr;
}

namespace {

// The news leaves once the event loop runs again: a handler that blocks (the checkout's pause)
// could not answer the questions a screen reader asks on hearing it, and the reader would drop it.
void notifyLabelChanged(Surface *surface, const Label *label, bool textChanged)
{
    // Nothing when nobody listens: the clock's line changes every second, and Qt asks for the
    // surface's interface when the window shows, screen reader or not.
    if (!QAccessible::isActive() || !surfacesInUse().contains(surface))
        return;
    const bool visible = label->isVisible();
    QMetaObject::invokeMethod(
        surface,
        [surface = QPointer<Surface>(surface), label, textChanged, visible] {
            if (!surface || !surfacesInUse().contains(surface))
                return;
            auto *iface =
                static_cast<AccessibleSurface *>(QAccessible::queryAccessibleInterface(surface));
            AccessibleLabel *labelIface = iface ? iface->interfaceFor(label) : nullptr;
            if (!labelIface)
                return;
            if (textChanged) {
                QAccessibleEvent event(labelIface, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
                return;
            }
            QAccessibleEvent event(labelIface,
                                   visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&event);
            // The checkout's notification shows and hides with the total; by the time this
            // leaves, the pause is over and the thank-you line shows too.
            if (label->spec().name == u"lblTotalCost") {
                QAccessibleEvent checkout(iface->checkout(), visible ? QAccessible::ObjectShow
                                                                     : QAccessible::ObjectHide);
                QAccessible::updateAccessibility(&checkout);
            }
        },
        Qt::QueuedConnection);
}

} // namespace

} // namespace shoeshop
