#include "views/kit/RowList.h"

#include <QKeyEvent>
#include <QStyle>

namespace harrowfen {

void RowList::setMinimumRowWidth(int rowWidth) {
    setMinimumWidth(rowWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

bool RowList::selectable(int row) const {
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    const Qt::ItemFlags flags = model()->flags(index);
    return !isRowHidden(row) && (flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsSelectable);
}

int RowList::nextSelectable(int row, int step) const {
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    for (; row >= 0 && row < rows; row += step)
        if (selectable(row)) return row;
    return -1;
}

QModelIndex RowList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QListView::moveCursor(action, modifiers);
    if (!next.isValid() || selectable(next.row())) return next;
    // Past a row that cannot be selected, on in the key's direction; where
    // none lies that way (Up onto the first title), back the other way,
    // which at worst is the row the cursor is on.
    const bool backward =
        action == MoveUp || action == MovePageUp || action == MoveEnd || action == MovePrevious || action == MoveLeft;
    const int step = backward ? -1 : 1;
    int row = nextSelectable(next.row(), step);
    if (row < 0) row = nextSelectable(next.row(), -step);
    return row < 0 ? QModelIndex() : model()->index(row, modelColumn(), rootIndex());
}

void RowList::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
                       key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if (plain && moves && model() && !selectionModel()->hasSelection()) {
        // Qt would move on from the row it made current, unselected, when
        // the list took the focus; with one row it would not move at all.
        const int rows = model()->rowCount(rootIndex());
        const int row = key == Qt::Key_End ? nextSelectable(rows - 1, -1) : nextSelectable(0, 1);
        if (row >= 0) {
            const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
            setCurrentIndex(index);
            scrollTo(index);
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

}  // namespace harrowfen
