#include "window/accessibility.h"

#include "window/brand_list.h"
#include "window/controls.h"
#include "window/label.h"
#include "window/notification.h"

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

using namespace Qt::StringLiterals;

namespace shoeshop {

namespace {

// Whether the control obeys an assistive tool: as it obeys keys and clicks, only while it shows
// and is enabled.
bool obeys(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled();
}

// A control that shows but that an opaque control above it hides whole, as the children's style
// frame lies under the adults' one: a reader that lists what shows must not read each style twice.
bool isWhollyCovered(const QWidget *widget)
{
    return widget->isVisible() && widget->visibleRegion().isEmpty();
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

// Option buttons, check boxes and push buttons. An action does what a click does: the Click
// handlers hang on the click, and Qt's own interface toggles a box without one, or presses a
// button hidden or covered.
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
        if (!obeys(widget()) || isWhollyCovered(widget()))
            return {};
        QStringList names{role() == QAccessible::Button ? pressAction() : toggleAction()};
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (!actionNames().contains(action))
            return;
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action != pressAction() && action != toggleAction())
            return QAccessibleWidget::keyBindingsForAction(action);
        const QKeySequence key = QKeySequence::mnemonic(button()->text());
        if (key.isEmpty())
            return {};
        return {key.toString(QKeySequence::NativeText)};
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
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutAccessMarker(static_cast<QGroupBox *>(widget())->title());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.offscreen = s.offscreen || isWhollyCovered(widget());
        return s;
    }
};

// A row of the brand list. Qt's own row interface, on the brand already chosen, does nothing at
// all, and on another chooses it without making it current: after a re-order a tool could not
// start the next order with the same brand. Here the action is a click on the row.
class AccessibleBrandRow : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleTableCellInterface
{
public:
    AccessibleBrandRow(BrandList *list, int row) : list_(list), row_(row) {}

    int row() const { return row_; }
    const BrandList *list() const { return list_; }

    bool isValid() const override { return list_ && row_ < list_->count(); }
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
        return t == QAccessible::Name ? index().data(Qt::DisplayRole).toString() : QString();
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
        // Only while the list has the focus: else the row would say so beside the control that
        // has it.
        s.focused = list_->hasFocus() && list_->currentIndex() == index();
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

// The brand list, whose children are its rows, as Qt's own events name them (by row). It is a
// table of one column, as Qt's item views are: that tells a reader that the list manages its
// rows and they need not be walked. Choosing a row through the table is a click on it, and the
// one chosen stays chosen, as for the mouse and the keys.
class AccessibleBrandList : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit AccessibleBrandList(BrandList *list) : QAccessibleWidget(list, QAccessible::List) {}
    ~AccessibleBrandList() override
    {
        for (const QAccessible::Id id : std::as_const(rows_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list()->count(); }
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
    // Rows are named by their number; the list only ever grows, before it shows.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    BrandList *list() const { return static_cast<BrandList *>(widget()); }

    mutable QHash<int, QAccessible::Id> rows_;
};

} // namespace

void describeForAssistiveTools(Controls &c)
{
    // Orca reads out no label that lies beside a list: the list says its prompt itself.
    c.lstBrands->setAccessibleName(c.lblBrand->caption());
    c.Image1->setAccessibleName(u"Sprinters leaving their starting blocks"_s);
    c.Image1->setAccessibleDescription(
        u"Three runners push off from their starting blocks on a red running track, with trees "
        "and a school building behind them."_s);
    // A label's buddy is what Qt relates it to: the label is a label for the control, and the
    // control labelled by it. The size prompt names the frame of the two size groups.
    c.lblBrand->setBuddy(c.lstBrands);
    c.lblSize->setBuddy(c.frmSize);
}

QAccessibleInterface *accessibleWindowFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || widget->window()->objectName() != QLatin1StringView("frmMain"))
        return nullptr;
    // A plain widget is a "filler" to a reader, which then finds no title to read.
    if (widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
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
    if (auto *notification = qobject_cast<Notification *>(widget))
        return new QAccessibleWidget(notification, QAccessible::Notification);
    return nullptr;
}

} // namespace shoeshop
