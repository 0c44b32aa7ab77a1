// The brand list: a list box whose entries are slices of the catalogue's bytes, decoded only when
// a row is painted, so a catalogue of a million brands costs two words an entry and no objects.
#pragma once

#include "app/colour.h"
#include "catalogue/catalogue.h"

#include <QAbstractListModel>
#include <QListView>

#include <vector>

namespace shoeshop {

class BrandListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The bytes that the entries added next are slices of.
    void setSource(QByteArray bytes, catalogue::Encoding encoding);
    // Appends one entry at the end; the list never sorts.
    void addItem(catalogue::Entry entry);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    catalogue::Catalogue source_;
};

class BrandList : public QListView
{
    Q_OBJECT

public:
    explicit BrandList(QWidget *parent = nullptr);

    void setSource(QByteArray bytes, catalogue::Encoding encoding);
    void addItem(catalogue::Entry entry);
    int count() const;
    QString item(int row) const;

    void setBackColor(Colour colour);
    Colour backColor() const { return back_; }

private:
    BrandListModel model_;
    Colour back_ = 0x8000000F;
};

} // namespace shoeshop
