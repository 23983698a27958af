#pragma once
// Paints every row of the Memory screen's list (group rows and process rows)
// and turns clicks on a row's checkbox and disclosure chevron into the
// screen's actions. No widget per row.

#include <QAbstractItemDelegate>
#include <QRect>
#include <functional>
#include <string>

namespace harrowfen {

class ProcessListModel;

class ProcessRowDelegate : public QAbstractItemDelegate {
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

    struct Actions {
        std::function<bool(const std::string& groupId)> isExpanded;
        std::function<void(int row)> toggleMark;
        std::function<void(int row)> toggleExpanded;
    };

    ProcessRowDelegate(const ProcessListModel& model, Actions actions, QObject* parent = nullptr);

    // Where a row's parts lie within its rectangle.
    struct Layout {
        QRect checkbox, chevron, icon, text, lock, cpu, memory;
    };
    static Layout groupLayout(const QRect& row);
    static Layout processLayout(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static QString lockTooltip();

private:
    void paintBackground(QPainter& painter, const QStyleOptionViewItem& option) const;
    void paintCheckbox(QPainter& painter, const QStyleOptionViewItem& option, const QRect& rect, int row) const;
    void paintGroup(QPainter& painter, const QStyleOptionViewItem& option, int row) const;
    void paintProcess(QPainter& painter, const QStyleOptionViewItem& option, int row) const;
    bool hasChevron(int row) const;

    const ProcessListModel& m_model;
    Actions m_actions;
};

}  // namespace harrowfen
