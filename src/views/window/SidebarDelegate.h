#pragma once
// Paints the sidebar's rows: section titles in small secondary text; and
// destinations with their symbol, title and trailing item (size, spinner or
// pressure dot) on a rounded selection highlight, ringed in the focus ring's
// colour while the sidebar has the keyboard focus (once the keyboard has
// moved it). The title comes first: a size shows beside it where the row
// holds both whole, and is left out where it does not (a narrowed sidebar);
// the title is cut only where the row cannot hold it alone.

#include <QRect>
#include <QStyledItemDelegate>

namespace harrowfen {

class SidebarModel;
struct SidebarEntry;

class SidebarDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 28;
    static constexpr int sectionHeight = 30;
    static constexpr int inset = 10;  // around the highlight, and inside it
    static constexpr int symbolSide = 16;
    static constexpr int spinnerSide = 10;  // the mini control size
    static constexpr int dotSide = 7;
    static constexpr double focusRingWidth = 2;

    SidebarDelegate(const SidebarModel& model, QObject* parent = nullptr);

    // The spinners' current step; the sidebar advances it on its timer.
    int spinnerStep() const { return m_spinnerStep; }
    void setSpinnerStep(int step) { m_spinnerStep = step; }

    // The width a destination row needs to show `title` whole beside the
    // widest size figure.
    static int fullWidth(const QString& title);
    // The widest size figure a category row can show ("999.99 GB").
    static int widestSize();

    // Where a destination row's parts go in `row`, and what of its title and
    // size shows there.
    struct Layout {
        QRect symbol;
        QRect title;
        QString shownTitle;
        QRect trailing;  // empty: no trailing item shows
    };
    static Layout layout(const QRect& row, const SidebarEntry& entry);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const SidebarModel& m_model;
    int m_spinnerStep = 0;
};

}  // namespace harrowfen
