#include "window/brand_list.h"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStylePainter>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace shoeshop {

namespace {

// A field as one line of visible text: a tab reads as a space, the other C0 controls and DEL as
// their Unicode control pictures (U+2400...), the C1 controls as U+FFFD, and a line or paragraph
// separator as the newline symbol U+2424. Item views would otherwise break the row at them or
// draw nothing.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            c = u' ';
        else if (u < 0x20)
            c = QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (u >= 0x80 && u < 0xA0)
            c = QChar(QChar::ReplacementCharacter);
        else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator)
            c = QChar(char16_t(0x2424));
    }
    return text;
}

} // namespace

void BrandListModel::setSource(QByteArray bytes)
{
    Q_ASSERT(entries_.isEmpty() && bytes.size() <= catalogue::MaxBytes);
    bytes_ = std::move(bytes);
}

void BrandListModel::append(catalogue::Entry entry)
{
    Q_ASSERT(entry.offset <= bytes_.size() && entry.size <= bytes_.size() - entry.offset);
    entries_.append(entry);
}

void BrandListModel::announce()
{
    const int last = count() - 1;
    if (last < announced_)
        return;
    beginInsertRows({}, announced_, last);
    announced_ = last + 1;
    endInsertRows();
}

QByteArrayView BrandListModel::bytesOf(int row) const
{
    const catalogue::Entry entry = entries_[row];
    return QByteArrayView(bytes_).sliced(entry.offset, entry.size);
}

QString BrandListModel::text(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return catalogue::decode(bytesOf(row));
}

int BrandListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : announced_;
}

QVariant BrandListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (!index.isValid() || index.row() >= announced_)
        return {};
    QByteArrayView bytes = bytesOf(index.row());
    if (bytes.size() > ShownBytes) {
        // Not inside a UTF-8 sequence: back to the byte that starts it, at most three bytes.
        // The encoding of a field this long is then decided by what the row shows.
        qsizetype cut = ShownBytes;
        while (cut > ShownBytes - 3 && (bytes[cut] & 0xC0) == 0x80)
            --cut;
        bytes = bytes.first(cut);
    }
    return oneLine(catalogue::decode(bytes));
}

BrandList::BrandList(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setModel(&model_);
}

void BrandList::setSource(QByteArray bytes)
{
    model_.setSource(std::move(bytes));
}

void BrandList::addItem(catalogue::Entry entry)
{
    model_.append(entry);
    if (isVisible())
        model_.announce();
    else
        announceLater();
}

void BrandList::announceLater()
{
    if (announcementPosted_)
        return;
    announcementPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcementPosted_ = false;
            model_.announce();
        },
        Qt::QueuedConnection);
}

bool BrandList::event(QEvent *event)
{
    // Before QAbstractItemView lays out the rows for showing them.
    if (event->type() == QEvent::Show)
        model_.announce();
    return QListView::event(event);
}

bool BrandList::viewportEvent(QEvent *event)
{
    // Only the left button picks a brand, as on the push buttons, option buttons and check
    // boxes: the other buttons neither select nor drag the selection.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return true;
        break;
    case QEvent::MouseMove: {
        const Qt::MouseButtons buttons = static_cast<QMouseEvent *>(event)->buttons();
        if (buttons != Qt::NoButton && !(buttons & Qt::LeftButton))
            return true;
        break;
    }
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

bool BrandList::isSelected(const QModelIndex &index) const
{
    return index.isValid() && selectionModel() && selectionModel()->isSelected(index);
}

void BrandList::clickRow(int row)
{
    const QModelIndex index = model_.index(row);
    if (!index.isValid() || !selectionModel())
        return;
    const bool wasSelected = isSelected(index);
    setCurrentIndex(index);
    // A new selection has raised the Click already.
    if (wasSelected)
        Q_EMIT brandClicked();
}

void BrandList::mousePressEvent(QMouseEvent *event)
{
    // Only left presses get here (viewportEvent). The brand already selected stays so, and
    // raises the Click itself.
    const bool onSelected = isSelected(indexAt(event->position().toPoint()));
    QListView::mousePressEvent(event);
    if (onSelected)
        Q_EMIT brandClicked();
}

void BrandList::keyPressEvent(QKeyEvent *event)
{
    // Space selects the current brand; on the brand already selected that changes nothing, so
    // the list raises the Click itself, on the press, as a new selection raises it.
    const QModelIndex current = currentIndex();
    const bool spaceOnSelected = event->key() == Qt::Key_Space &&
                                 event->modifiers() == Qt::NoModifier && !event->isAutoRepeat() &&
                                 isSelected(current);
    QListView::keyPressEvent(event);
    // Unless the key moved on to another brand, whose selection raised it.
    if (spaceOnSelected && currentIndex() == current && isSelected(current))
        Q_EMIT brandClicked();
}

QVariant BrandList::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // A view takes input methods only where its current row can be edited, so dead keys, the
    // compose key, ibus and fcitx passed keys by uncomposed: dead tilde then N searched for N.
    // Taking them, the first-letter search gets the letter they make, as a commit.
    if (query == Qt::ImEnabled)
        return isEnabled();
    return QListView::inputMethodQuery(query);
}

int BrandList::count() const
{
    return model_.count();
}

QString BrandList::item(int row) const
{
    return model_.text(row);
}

void BrandList::setBackColor(Colour colour)
{
    back_ = colour;
    viewport()->update();
}

// Worked out from the palette as it is now, each time: the list never sets a palette of its own,
// so a theme's palette changed while the program runs, for the application or on every widget,
// is followed, and the back colour the order set stays.
QColor BrandList::baseColour() const
{
    return toQColor(back_, palette());
}

QColor BrandList::textColour() const
{
    return textColourOn(back_, QPalette::Text, palette());
}

QColor BrandList::selectedTextColour() const
{
    return textColourOn(Colours::Highlight, QPalette::HighlightedText, palette());
}

QSize BrandList::itemSize() const
{
    if (rows() == 0)
        return QSize(0, 1); // no row to measure; one pixel keeps the arithmetic defined
    if (!itemSize_.isValid()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // As wide as the first row, as QListView takes rows of one size; as high as one line of
        // the font, whatever the first field holds.
        const QModelIndex first = model_.index(0);
        const int width = itemDelegateForIndex(first)->sizeHint(option, first).width();
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("X");
        const QSize line = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, {}, this);
        itemSize_ = QSize(width, std::max(line.height(), 1));
    }
    return itemSize_;
}

int BrandList::topRow() const
{
    return verticalScrollBar()->value();
}

int BrandList::rowAt(int y) const
{
    // Counted from the top row, not in pixels from the first: a million rows are some 20
    // million pixels, and 2^31 pixels are reached at about 54 million.
    const int height = itemSize().height();
    const qint64 below = y >= 0 ? y / height : -((-qint64(y) + height - 1) / height);
    return int(std::clamp<qint64>(topRow() + below, -1, rows()));
}

void BrandList::doItemsLayout()
{
    itemSize_ = QSize();
    // QAbstractItemView's: the scroll bars and a repaint; QListView's would place every row.
    QAbstractItemView::doItemsLayout();
}

int BrandList::rowsPerPage() const
{
    return viewport()->height() / itemSize().height();
}

// The scroll bars as QListView sets them for rows of one height in one column: the vertical one
// counts rows, the horizontal one pixels.
void BrandList::updateGeometries()
{
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    if (geometry().isEmpty() || rows() == 0) {
        horizontal->setRange(0, 0);
        vertical->setRange(0, 0);
    } else {
        const QSize item = itemSize();
        const qint64 height = qint64(item.height()) * rows();
        const QSize room = contentsRect().marginsRemoved(viewportMargins()).size();
        const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                                  horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        const bool verticalWanted = height > room.height();
        const bool horizontalWanted =
            item.width() > room.width() - (verticalWanted ? vertical->width() : 0);

        horizontal->setSingleStep(item.width());
        horizontal->setPageStep(viewport()->width());
        horizontal->setRange(
            0, bothAsNeeded && !horizontalWanted ? 0 : item.width() - viewport()->width());

        if (height <= viewport()->height()) {
            vertical->setRange(0, 0);
        } else {
            const int page = rowsPerPage();
            vertical->setSingleStep(1);
            vertical->setPageStep(page);
            vertical->setRange(0, rows() - page);
        }
    }
    QAbstractItemView::updateGeometries();
    // Shows or hides the scroll bars now rather than after the first paint, as QListView does.
    setViewportMargins(viewportMargins());
}

void BrandList::scrollContentsBy(int dx, int dy)
{
    // The vertical scroll bar counts rows. QListView's would scroll only once it has laid out
    // every row.
    const qint64 pixels = qint64(dy) * itemSize().height();
    if (std::abs(pixels) >= viewport()->height())
        viewport()->update(); // nothing on screen stays
    else
        viewport()->scroll(dx, int(pixels));
}

int BrandList::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

// Where the top row lies in pixels, as far as an int reaches: QAbstractItemView keeps a press's
// place with it, which single selection does not use; the list's own arithmetic counts rows.
int BrandList::verticalOffset() const
{
    return int(std::min<qint64>(qint64(topRow()) * itemSize().height(), INT_MAX));
}

QRect BrandList::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != &model_ || index.row() >= rows())
        return {};
    const QSize item = itemSize();
    const qint64 top = (qint64(index.row()) - topRow()) * item.height();
    if (top < INT_MIN / 2 || top > INT_MAX / 2)
        return {}; // far outside the viewport, beyond what a QRect can hold
    return QRect(-horizontalOffset(), int(top), std::max(item.width(), viewport()->width()),
                 item.height());
}

QModelIndex BrandList::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    if (row < 0 || row >= rows())
        return {};
    const QModelIndex index = model_.index(row);
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void BrandList::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != &model_ || index.row() >= rows())
        return;
    // In rows: a row far from the top has no rectangle a QRect can hold.
    const int row = index.row();
    if (hint == EnsureVisible) {
        const int top = topRow();
        if (row >= top && row - top < std::max(rowsPerPage(), 1)) {
            viewport()->update(visualRect(index));
            return;
        }
        hint = row < top ? PositionAtTop : PositionAtBottom;
    }
    const int fits = std::clamp(rowsPerPage(), 1, row + 1); // rows that end with this one
    switch (hint) {
    case PositionAtTop:
        verticalScrollBar()->setValue(row);
        break;
    case PositionAtBottom:
        verticalScrollBar()->setValue(row - fits + 1);
        break;
    case PositionAtCenter:
        verticalScrollBar()->setValue(row - fits / 2);
        break;
    case EnsureVisible:
        break;
    }
}

QModelIndex BrandList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int last = rows() - 1;
    if (last < 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model_.index(0);
    const int row = current.row();
    // Rows that fit in the viewport whole, less the one that stays in sight.
    const int page = std::max(rowsPerPage() - 1, 1);
    switch (action) {
    case MoveUp:
    case MovePrevious:
        return model_.index(std::max(row - 1, 0));
    case MoveDown:
    case MoveNext:
        return model_.index(std::min(row + 1, last));
    case MovePageUp:
        return model_.index(std::max(row - page, 0));
    case MovePageDown:
        return model_.index(std::min(row + page, last));
    case MoveHome:
        return model_.index(0);
    case MoveEnd:
        return model_.index(last);
    case MoveLeft:
    case MoveRight:
        break;
    }
    return current;
}

void BrandList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel() || rows() == 0)
        return;
    QItemSelection selection;
    const QRect normal = rect.normalized();
    const int top = std::max(rowAt(normal.top()), 0);
    const int bottom = std::min(rowAt(normal.bottom()), rows() - 1);
    const bool inside =
        normal.right() >= 0 && normal.left() < viewport()->width() + horizontalOffset();
    if (inside && top <= bottom && rowAt(normal.top()) < rows())
        selection.select(model_.index(top), model_.index(bottom));
    selectionModel()->select(selection, command);
}

QRegion BrandList::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.model() != &model_)
            continue;
        const QRect rect = visualRect(range.topLeft()).united(visualRect(range.bottomRight()));
        if (area.intersects(rect))
            region += rect.intersected(area);
    }
    return region;
}

void BrandList::paintEvent(QPaintEvent *event)
{
    QStylePainter painter(viewport());
    painter.fillRect(event->rect(), baseColour());
    if (rows() == 0 || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.palette.setColor(QPalette::Text, textColour());
    option.palette.setColor(QPalette::HighlightedText, selectedTextColour());

    const QModelIndex current = currentIndex();
    const QItemSelectionModel *selections = selectionModel();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;

    const int first = std::max(rowAt(event->rect().top()), 0);
    const int last = std::min(rowAt(event->rect().bottom()), rows() - 1);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model_.index(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled)
            option.palette.setCurrentColorGroup(QPalette::Normal);
        if (focus && current == index)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// QListView names the row in these events by its own row layout, which this view skips: it would
// name the list itself, and a screen reader would not say which brand the keys moved to. Here a
// row's child number in the list's accessible interface is its row.
void BrandList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void BrandList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection &rows, QAccessible::Event type) {
            if (rows.isEmpty() || !rows.first().isValid())
                return;
            QAccessibleEvent event(this, type);
            event.setChild(rows.first().top());
            QAccessible::updateAccessibility(&event);
        };
        tell(selected, QAccessible::SelectionAdd);
        tell(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!selected.isEmpty())
        Q_EMIT brandClicked();
}

} // namespace shoeshop
