#include "window/brand_list.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace shoeshop {

namespace {

// A field as one line of visible text: a tab reads as a space, the other C0 controls and DEL as
// their Unicode control pictures (U+2400...), the C1 controls as U+FFFD, and a line or paragraph
// separator as the newline symbol U+2424. The list would otherwise break the row at them or draw
// nothing.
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

constexpr int FullTextRole = Qt::UserRole;

// One choice, never none once made: Qt's single selection drops it on a press below the rows,
// Ctrl with a press or Space on it, or a drag that ends off the rows, while the order goes on.
class OneChoice : public QItemSelectionModel
{
public:
    using QItemSelectionModel::QItemSelectionModel;
    using QItemSelectionModel::select;

    void select(const QItemSelection &selection, SelectionFlags command) override
    {
        if (hasSelection() && leavesNone(selection, command))
            return;
        QItemSelectionModel::select(selection, command);
    }

private:
    bool leavesNone(const QItemSelection &selection, SelectionFlags command) const
    {
        const bool picks =
            (command & Select) && !selection.isEmpty() && selection.first().isValid();
        if (picks)
            return false;
        if (command & Clear)
            return true;
        if (command & (Deselect | Toggle)) {
            for (const QModelIndex &chosen : selectedIndexes()) {
                if (selection.contains(chosen))
                    return true;
            }
        }
        return false;
    }
};

} // namespace

BrandList::BrandList(QWidget *parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    QItemSelectionModel *qts = selectionModel();
    setSelectionModel(new OneChoice(model(), this));
    delete qts;
}

void BrandList::addItem(const QString &brand)
{
    addItems({brand});
}

void BrandList::addItems(const QStringList &brands)
{
    // What a row is given to draw: one line, cut where no row could show more, and not inside a
    // surrogate pair. The brand in full is kept beside it where they differ.
    QStringList shown;
    shown.reserve(brands.size());
    for (const QString &brand : brands) {
        QString text = brand.first(std::min(brand.size(), ShownCharacters));
        if (text.size() < brand.size() && text.back().isHighSurrogate())
            text.chop(1);
        shown.append(oneLine(std::move(text)));
    }
    const int first = count();
    QListWidget::addItems(shown);
    for (qsizetype i = 0; i < brands.size(); ++i) {
        if (shown[i] != brands[i])
            QListWidget::item(first + int(i))->setData(FullTextRole, brands[i]);
    }
}

QString BrandList::item(int row) const
{
    const QListWidgetItem *at = QListWidget::item(row);
    if (!at)
        return {};
    const QVariant full = at->data(FullTextRole);
    return full.isValid() ? full.toString() : at->text();
}

void BrandList::setBackColor(Color colour)
{
    if (back_ == colour)
        return;
    back_ = colour;
    Q_EMIT backColorChanged();
}

bool BrandList::isChosen(const QModelIndex &index) const
{
    return index.isValid() && selectionModel()->isSelected(index);
}

void BrandList::clickRow(int row)
{
    const QModelIndex index = model()->index(row, 0);
    if (!index.isValid())
        return;
    const bool wasChosen = isChosen(index);
    setCurrentIndex(index);
    // A new choice has raised the Click already.
    if (wasChosen)
        Q_EMIT brandClicked();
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
    return QListWidget::viewportEvent(event);
}

void BrandList::mousePressEvent(QMouseEvent *event)
{
    // Only left presses get here (viewportEvent). The brand already chosen stays so, and raises
    // the Click itself.
    const bool onChosen = isChosen(indexAt(event->position().toPoint()));
    QListWidget::mousePressEvent(event);
    if (onChosen)
        Q_EMIT brandClicked();
}

void BrandList::keyPressEvent(QKeyEvent *event)
{
    // Space picks the current brand. On the brand already chosen that changes nothing, so the
    // list raises the Click itself, on the press, as a new choice raises it.
    const bool spaceOnChosen = event->key() == Qt::Key_Space &&
                               event->modifiers() == Qt::NoModifier && !event->isAutoRepeat() &&
                               isChosen(currentIndex());
    QListWidget::keyPressEvent(event);
    if (spaceOnChosen)
        Q_EMIT brandClicked();
}

QVariant BrandList::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // A view takes input methods only where its current row can be edited, so dead keys, the
    // compose key, ibus and fcitx passed keys by uncomposed: dead tilde then N searched for N.
    // Taking them, the first-letter search gets the letter they make, as a commit.
    if (query == Qt::ImEnabled)
        return isEnabled();
    return QListWidget::inputMethodQuery(query);
}

void BrandList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListWidget::selectionChanged(selected, deselected);
    if (!selected.isEmpty())
        Q_EMIT brandClicked();
}

} // namespace shoeshop
