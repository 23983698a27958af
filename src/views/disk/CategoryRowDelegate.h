#pragma once
// Paints the rows of the disk category list: the checkbox, the file icon, the
// name with its kind capsule, the location line (cut in the middle), the
// safety badge, the size and its bar; and the title rows of duplicate sets.
// A click on the checkbox asks for a toggle instead of selecting the row.

#include <QRectF>
#include <QStyledItemDelegate>
#include <string>
#include <string_view>

#include "model/Models.h"
#include "views/kit/RowCheckbox.h"

namespace harrowfen {

class CategoryListModel;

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
    // The room of an item row's name line and location line, between its
    // file icon and the least flexible space before its safety badge.
    static QRectF textColumn(const QRect& rowRect, Safety safety);
    // The least width of a row that leaves its name a readable width whatever
    // its safety badge.
    static int minimumRowWidth();
    // How a row's first line shares `room` between the name (`nameAdvance`
    // wide) and the kind capsule (its text `kindAdvance` wide; 0: no kind):
    // the name first; the capsule gets the rest, or is left out (width 0)
    // where the rest holds less than `kindMinimum` of its text.
    struct NameLine {
        double nameWidth;
        double capsuleWidth;
    };
    static NameLine nameLine(double room, double nameAdvance, double kindAdvance, double kindMinimum);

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
