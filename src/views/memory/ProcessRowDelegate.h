#pragma once
// Paints every row of the Memory screen's list (group rows and process rows)
// and reports clicks on a row's checkbox (RowCheckbox's rule) and
// disclosure chevron (on the press) by signals. No widget per row.

#include <QAbstractItemDelegate>
#include <QRect>
#include <cstdint>

#include "views/kit/RowCheckbox.h"

namespace harrowfen {

class ProcessListModel;

class ProcessRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    static constexpr int groupRowHeight = 44;
    static constexpr int processRowHeight = 28;
    static constexpr int inset = 12;  // left and right of each row's content
    static constexpr int spacing = 10;
    static constexpr int cpuWidth = 74;
    static constexpr int memoryWidth = 90;
    static constexpr int iconSide = 26;
    static constexpr int chevronWidth = 12;
    static constexpr int processNameInset = 34;

    explicit ProcessRowDelegate(const ProcessListModel& model, QObject* parent = nullptr);

    // Where a row's parts lie within its rectangle.
    struct Layout {
        QRect checkbox, chevron, icon, text, lock, cpu, memory;
    };
    static Layout groupLayout(const QRect& row);
    static Layout processLayout(const QRect& row);
    // A process row's name room: its text less the PID beside the name.
    static int processNameWidth(const QRect& text, std::int32_t pid);
    // The least width of a row that leaves a group's or a process's name a
    // readable width.
    static int minimumRowWidth();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static QString lockTooltip();

signals:
    // The checkbox of this row was clicked (only a row that can be marked).
    void toggleMarkRequested(int row);
    // The chevron of this group row was pressed.
    void toggleExpandedRequested(int row);

private:
    void paintBackground(QPainter& painter, const QStyleOptionViewItem& option) const;
    void paintGroup(QPainter& painter, const QStyleOptionViewItem& option, int row) const;
    void paintProcess(QPainter& painter, const QStyleOptionViewItem& option, int row) const;
    bool hasChevron(int row) const;

    const ProcessListModel& m_model;
    RowCheckbox m_checkbox;
};

}  // namespace harrowfen
