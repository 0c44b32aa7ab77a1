// The brand list: Qt's list, single selection, rows of one size, unsorted. It overrides only what
// a list box of one choice does otherwise: which presses and keys pick a brand, that the choice
// once made is never lost, and that composed letters reach its first-letter search.
#pragma once

#include "window/color.h"

#include <QListWidget>

namespace shoeshop {

class BrandList : public QListWidget
{
    Q_OBJECT

public:
    // A row shows some twenty characters; what it is given to draw is cut at this many, so that
    // a field as long as the catalogue allows is not laid out whole for every paint.
    static constexpr qsizetype ShownCharacters = 1024;

    explicit BrandList(QWidget *parent = nullptr);

    // Appends a brand at the end; the list never sorts.
    void addItem(const QString &brand);
    // Appends the brands at the end, in order, as one insertion: a catalogue of thousands
    // reaches the first paint without an insertion a brand.
    void addItems(const QStringList &brands);
    // The brand of the row, in full.
    QString item(int row) const;

    void setBackColor(Color colour);
    Color backColor() const { return back_; }
    // What the rows lie on, what they are written in, and what the chosen one is written in
    // (setColors() works them out).
    QColor baseColor() const { return palette().color(QPalette::Base); }
    QColor textColor() const { return palette().color(QPalette::Text); }
    QColor selectedTextColor() const { return palette().color(QPalette::HighlightedText); }

    // What a left click on the row does: the row becomes current and chosen, and the list
    // raises its Click. An assistive tool's action on a row comes here.
    void clickRow(int row);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    // The list's Click, raised once for every pick of a brand: a new choice, by mouse or
    // keyboard, and a left press or Space on the brand already chosen, so that after a reset
    // the same brand starts the next order, with the mouse or the keyboard alone.
    void brandClicked();
    void backColorChanged();

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    bool isChosen(const QModelIndex &index) const;

    Color back_ = Colors::ButtonFace;
};

} // namespace shoeshop
