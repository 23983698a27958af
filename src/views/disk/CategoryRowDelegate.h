#pragma once
// Paints the rows of the disk category list: the checkbox, the file icon, the
// name with its kind capsule, the location line (cut in the middle), the
// safety badge, the size and its bar; and the title rows of duplicate sets.
// A click on the checkbox asks for a toggle instead of selecting the row.

#include <QRectF>
#include <QStyledItemDelegate>
#include <string>
#include <string_view>

#include "views/kit/RowCheckbox.h"

namespace harrowfen {

class CategoryListModel;
struct CleanItem;

class CategoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int itemHeight = 46;
    static constexpr int sectionHeight = 34;
    static constexpr int sideInset = 12;
    static constexpr int spacing = 12;
    static constexpr double iconSide = 30;
    static constexpr int sizeColumnWidth = 90;
    static constexpr int barWidth = 80;
    static constexpr double barHeight = 4;

    CategoryRowDelegate(const CategoryListModel& model, std::string home, QObject* parent = nullptr);

    // Where the checkbox of a row in `rowRect` lies.
    static QRect checkboxRect(const QRect& rowRect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    // The checkbox of the row showing this item was clicked (RowCheckbox's rule).
    void toggleRequested(const std::string& id);

private:
    void paintItem(QPainter& painter, const QStyleOptionViewItem& option, const CleanItem& item, bool checked) const;
    void paintSection(QPainter& painter, const QStyleOptionViewItem& option, const QString& title) const;

    const CategoryListModel& m_model;
    std::string m_home;
    RowCheckbox m_checkbox;
};

}  // namespace harrowfen
