#include "views/kit/RowList.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>

#include "views/kit/Theme.h"

namespace harrowfen {

namespace {
// The ring around the current row: as wide as the ring of a focused control,
// inside the row so that the rows beside it do not paint over it.
constexpr double kRingWidth = 2;
constexpr double kRingRadius = 3;
}  // namespace

void RowList::setMinimumRowWidth(int rowWidth) {
    setMinimumWidth(rowWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

void RowList::setModel(QAbstractItemModel* model) {
    for (const QMetaObject::Connection& connection : m_watching) disconnect(connection);
    m_watching.clear();
    QListView::setModel(model);
    if (!model) return;
    const auto soon = [this] { keepCurrentRowSoon(); };
    m_watching.push_back(connect(model, &QAbstractItemModel::layoutChanged, this, soon));
    m_watching.push_back(connect(model, &QAbstractItemModel::rowsRemoved, this, soon));
    m_watching.push_back(connect(model, &QAbstractItemModel::modelReset, this, soon));
    m_watching.push_back(
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
            if (!current.isValid()) keepCurrentRowSoon();
        }));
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

bool RowList::makeCurrentRow() {
    if (!model() || !selectionModel()) return false;
    QModelIndex index;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) index = selected.front();
    if (!index.isValid()) {
        // The row the user sees first, not one scrolled out of sight.
        const QModelIndex top = indexAt(QPoint(0, 0));
        int row = nextSelectable(top.isValid() ? top.row() : 0, 1);
        if (row < 0) row = nextSelectable(0, 1);
        if (row >= 0) index = model()->index(row, modelColumn(), rootIndex());
    }
    if (!index.isValid()) return false;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    return true;
}

void RowList::keepCurrentRowSoon() {
    if (m_checkQueued) return;
    m_checkQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_checkQueued = false;
        if (hasFocus() && !currentIndex().isValid()) makeCurrentRow();
    });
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
    if (plain && key == Qt::Key_Space && !currentIndex().isValid()) {
        // No row was shown as current: this Space shows the one the next acts on.
        makeCurrentRow();
        event->accept();
        return;
    }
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

void RowList::focusInEvent(QFocusEvent* event) {
    // A click makes the row under the pointer current itself.
    const bool byKeyboard = event->reason() != Qt::MouseFocusReason;
    if (byKeyboard && !currentIndex().isValid()) makeCurrentRow();
    QListView::focusInEvent(event);
    if (byKeyboard && currentIndex().isValid()) scrollTo(currentIndex());
}

void RowList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid()) return;
    const QRect row = visualRect(current);
    if (row.isEmpty()) return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme::color(theme::ColorRole::accent), kRingWidth));
    const double inset = kRingWidth / 2;
    painter.drawRoundedRect(QRectF(row).adjusted(inset, inset, -inset, -inset), kRingRadius, kRingRadius);
}

}  // namespace harrowfen
