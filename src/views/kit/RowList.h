#pragma once
// The list view of both long lists. Its keys go from row to row that can be
// selected, never stopping on a title (a duplicate set's) that cannot; and
// with no row selected (none yet, or the one selected went with a search) the
// first arrow key, Home or a page key selects the first such row, End the
// last, so a list the search narrowed to one row is reached by the keyboard
// as well as by the mouse.
//
// A list with the keyboard focus always shows where it is before a key acts:
// its current row wears a ring in the accent colour. Taking the focus (but
// by a click, which makes its own row current) with no current row, and
// whenever its current row goes while it has the focus (a search, a refresh,
// a clean), it makes one: the selected row, else the first row that can be
// selected from the top of what it shows. Space with no current row (between
// such a loss and the list's next turn) only shows that row: Space acts on a
// row the user saw as current, never on one Qt picked unseen.

#include <QListView>
#include <QMetaObject>
#include <vector>

namespace harrowfen {

class RowList : public QListView {
public:
    using QListView::QListView;

    // Never narrower than rows of `rowWidth` beside the vertical scroll bar.
    void setMinimumRowWidth(int rowWidth);

    void setModel(QAbstractItemModel* model) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool selectable(int row) const;
    // The first selectable row from `row` on in `step` (+1 or -1); -1 when none.
    int nextSelectable(int row, int step) const;
    // Makes the selected row, else the first selectable one from the top of
    // the viewport, current (not selected) and scrolls it into view. False
    // when there is none.
    bool makeCurrentRow();
    // After the model's or the selection's change has run: a current row
    // again, while the list has the focus.
    void keepCurrentRowSoon();

    std::vector<QMetaObject::Connection> m_watching;
    bool m_checkQueued = false;
};

}  // namespace harrowfen
