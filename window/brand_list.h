// The brand list: a list box whose entries are slices of the catalogue's bytes, decoded only when
// a row is painted, so a catalogue of a million brands costs eight bytes an entry and no objects.
#pragma once

#include "catalogue/catalogue.h"
#include "window/colour.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>

namespace shoeshop {

// Entries can be appended ahead of what the views have been told of: start-up appends them one
// at a time while no view shows them, and one announcement for all of them costs what one
// costs, where one each would cost more than everything else start-up does.
class BrandListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // A row shows some twenty characters; what it is given to draw is cut at this many bytes,
    // so that a field of megabytes is neither decoded nor measured whole for every paint. What
    // it is given is one line: control characters and line and paragraph separators come as
    // visible symbols.
    static constexpr qsizetype ShownBytes = 1024;

    using QAbstractListModel::QAbstractListModel;

    // The bytes that the entries are slices of; before the first entry is appended.
    void setSource(QByteArray bytes);
    // Appends one entry at the end, untold; the list never sorts.
    void append(catalogue::Entry entry);
    // Tells the views of the entries appended since the last time.
    void announce();

    // Every entry appended, told or not, in full.
    int count() const { return int(entries_.size()); }
    QString text(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QByteArrayView bytesOf(int row) const;

    QByteArray bytes_;
    // Grown as entries come, by realloc(), so memory follows the brands: the room a growth adds
    // beyond the last entry is never written, so it takes address space but no memory. (Giving
    // it back with QList::squeeze() would copy every entry into fresh pages: 60 ms at a million.)
    QList<catalogue::Entry> entries_;
    int announced_ = 0;
};

// Every row is one line of the font high and the list scrolls by whole rows, so where a row lies
// is arithmetic, counted from the top row so that every row an int counts can be reached: the
// view keeps nothing per row, where QListView keeps two positions a row and places every row
// before its first paint. A million brands then reach their first paint in 100 to 110 ns an
// entry and 47 MiB, where QListView with rows of one size takes 170 to 230 ns and 56 MiB
// (bench/list-scale, docs/performance.md), and rows past 2^31 pixels stay reachable. It overrides
// each QListView hook that would read that per-row layout, to the same effect; the rest (keys,
// mouse, selection) is QListView's and QAbstractItemView's own. Its rows' accessible interfaces are
// the window's (accessibility.h).
class BrandList : public QListView
{
    Q_OBJECT

public:
    explicit BrandList(QWidget *parent = nullptr);

    void setSource(QByteArray bytes);
    // Appends one entry. While the list is not shown, the views hear of it only when it is about
    // to show or the event loop next runs, together with every other entry appended meanwhile.
    void addItem(catalogue::Entry entry);
    int count() const;
    QString item(int row) const;

    void setBackColor(Colour colour);
    Colour backColor() const { return back_; }
    // What the rows lie on, what they are written in, and what the selected one is written in.
    QColor baseColour() const;
    QColor textColour() const;
    QColor selectedTextColour() const;

    // What a left click on the row does: the row becomes current and selected, and the list
    // raises its Click. An assistive tool's action on a row comes here.
    void clickRow(int row);

Q_SIGNALS:
    // The list's Click, raised once for every pick of a brand: a new selection, by mouse or
    // keyboard, and a left press or Space on the brand already selected, so that after a reset
    // the same brand starts the next order, with the mouse or the keyboard alone.
    void brandClicked();

public:
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    void announceLater();
    QSize itemSize() const;
    int topRow() const;      // the vertical scroll bar's value
    int rowAt(int y) const;  // y in viewport coordinates; -1 above the rows, rows() below
    int rowsPerPage() const; // rows that fit whole
    int rows() const { return model_.rowCount(); }
    bool isSelected(const QModelIndex &index) const;

    BrandListModel model_;
    Colour back_ = Colours::ButtonFace;
    bool announcementPosted_ = false;
    mutable QSize itemSize_; // measured once a layout
};

} // namespace shoeshop
