#pragma once
// The list view of both long lists. Its keys go from row to row that can be
// selected, never stopping on a title (a duplicate set's) that cannot; and
// with no row selected (none yet, or the one selected went with a search) the
// first arrow key, Home or a page key selects the first such row, End the
// last, so a list the search narrowed to one row is reached by the keyboard
// as well as by the mouse.

#include <QListView>

namespace harrowfen {

class RowList : public QListView {
public:
    using QListView::QListView;

    // Never narrower than rows of `rowWidth` beside the vertical scroll bar.
    void setMinimumRowWidth(int rowWidth);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool selectable(int row) const;
    // The first selectable row from `row` on in `step` (+1 or -1); -1 when none.
    int nextSelectable(int row, int step) const;
};

}  // namespace harrowfen
