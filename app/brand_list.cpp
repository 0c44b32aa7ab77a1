/*
 * Holds the brand list as one byte array plus slices of it, and turns a slice into text only when
 * a row is asked for. BrandList passes its calls to the model it owns, whose insert signals keep
 * the view current.
 */
#include "app/brand_list.h"

namespace shoeshop {

// Call this before the first addItem: rows already present would be decoded from the new bytes,
// and no signal tells the view.
void BrandListModel::setSource(QByteArray bytes, catalogue::Encoding encoding)
{
    source_.bytes = std::move(bytes);
    source_.encoding = encoding;
}

void BrandListModel::addItem(catalogue::Entry entry)
{
    // The count before the append is the new row's number: 0 for the first entry.
    const int row = int(source_.entries.size());
    beginInsertRows({}, row, row);
    source_.entries.push_back(entry);
    endInsertRows();
}

int BrandListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(source_.entries.size());
}

QVariant BrandListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (!index.isValid() || index.row() >= int(source_.entries.size()))
        return {};
    return source_.text(source_.entries[std::size_t(index.row())]);
}

BrandList::BrandList(QWidget *parent) : QListView(parent)
{
    // Every row has the font's height: the view never measures rows one by one.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setModel(&model_);
}

void BrandList::setSource(QByteArray bytes, catalogue::Encoding encoding)
{
    model_.setSource(std::move(bytes), encoding);
}

void BrandList::addItem(catalogue::Entry entry)
{
    model_.addItem(entry);
}

int BrandList::count() const
{
    return model_.rowCount();
}

// A row out of range gives an empty string, as data() then returns an empty QVariant.
QString BrandList::item(int row) const
{
    return model_.data(model_.index(row)).toString();
}

void BrandList::setBackColor(Colour colour)
{
    back_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(colour, p));
    setPalette(p);
}

} // namespace shoeshop
