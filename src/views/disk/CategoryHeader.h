#pragma once
// The top of a disk category screen: the category's symbol, title and
// subtitle; once the category is scanned also its total, the "%lld items"
// count line and the "Select" menu.

#include <QWidget>

#include "model/Models.h"

class QLabel;
class QMenu;
class QPushButton;

namespace harrowfen {

class ElidedLabel;
class SymbolView;

class CategoryHeader : public QWidget {
    Q_OBJECT

public:
    explicit CategoryHeader(QWidget* parent = nullptr);

    void setCategory(DiskCategory category);
    // Shows the total and count (and the menu) when `scanned`, else hides them.
    void setFigures(bool scanned, std::int64_t total, std::int64_t count);

    bool figuresShown() const;

signals:
    // The "Select" menu: "Select all Safe", "Select everything", a divider,
    // "Deselect all in …" (object names "selectMenu", "selectSafeAction",
    // "selectEverythingAction", "deselectAction").
    void selectSafeRequested();
    void selectEverythingRequested();
    void deselectRequested();

private:
    SymbolView* m_symbol;
    ElidedLabel* m_title;
    ElidedLabel* m_subtitle;
    QWidget* m_figures;
    QLabel* m_total;
    QLabel* m_count;
    QPushButton* m_select;
    QMenu* m_menu;
    QAction* m_selectSafe;
    QAction* m_selectEverything;
    QAction* m_deselect;
};

}  // namespace harrowfen
