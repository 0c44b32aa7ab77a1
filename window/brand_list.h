// The brand list: a list box whose entries are slices of the catalogue's bytes, decoded only when
// a row is painted, so a catalogue of a million brands costs two words an entry and no objects.
#pragma once

#include "window/colour.h"
#include "catalogue/catalogue.h"
#include "catalogue/fresh_memory.h"

#include <QAbstractListModel>
#include <QListView>

#include <vector>

namespace shoeshop {

// Entries can be appended ahead of what the views have been told of: start-up appends them one
// at a time while no view shows them, and one announcement for all of them costs what one
// costs, where one each would cost more than everything else start-up does.
class BrandListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // A row shows some twenty characters; what it is given to draw is cut at this many bytes,
    // so that a field of megabytes is neither decoded nor measured whole for every paint.
    static constexpr qsizetype ShownBytes = 1024;

    using QAbstractListModel::QAbstractListModel;

    // The bytes that the entries added next are slices of.
    void setSource(QByteArray bytes, catalogue::Encoding encoding);
    // Appends one entry at the end, untold; the list never sorts.
    void append(catalogue::Entry entry);
    // Tells the views of the entries appended since the last time.
    void announce();

    // Every entry appended, told or not, in full.
    int count() const { return int(narrow_.size() + wide_.size()); }
    QString text(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // An entry in half the room, for bytes of less than 4 GiB: at a million entries, the list's
    // largest buffer is the one that is filled last, so its size is what start-up waits for.
    struct NarrowEntry
    {
        quint32 offset;
        quint32 size;
    };
    template <typename T> using Entries = std::vector<T, catalogue::FillingAllocator<T>>;

    QByteArrayView bytesOf(int row) const;

    QByteArray bytes_;
    catalogue::Encoding encoding_ = catalogue::Encoding::Utf8;
    Entries<NarrowEntry> narrow_;    // while the bytes are shorter than 4 GiB
    Entries<catalogue::Entry> wide_; // otherwise
    int announced_ = 0;
};

// Every row has the height of the first and the list scrolls by whole rows, so where a row lies
// is arithmetic: the view keeps nothing per row, where QListView keeps two positions a row and
// places every row before its first paint. It overrides each QListView hook that would read that
// per-row layout, to the same effect; the rest (keys, mouse, selection, accessibility) is
// QListView's and QAbstractItemView's own.
class BrandList : public QListView
{
    Q_OBJECT

public:
    explicit BrandList(QWidget *parent = nullptr);

    void setSource(QByteArray bytes, catalogue::Encoding encoding);
    // Appends one entry. While the list is not shown, the views hear of it only when it is about
    // to show or the event loop next runs, together with every other entry appended meanwhile.
    void addItem(catalogue::Entry entry);
    int count() const;
    QString item(int row) const;

    void setBackColor(Colour colour);
    Colour backColor() const { return back_; }

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
    void announceLater();
    QSize itemSize() const;
    int rowAt(int y) const;  // y in viewport coordinates; may be outside the rows
    int rowsPerPage() const; // rows that fit whole
    int rows() const { return model_.rowCount(); }

    BrandListModel model_;
    Colour back_ = Colours::ButtonFace;
    bool announcementPosted_ = false;
    mutable QSize itemSize_; // of the first row, measured once a layout
};

} // namespace shoeshop
