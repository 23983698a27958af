#pragma once
// The overview's four category cards in a grid whose columns adapt to the
// width: as many columns as fit at 200 wide or more, 14 apart; each card a
// button that asks to go to its category's screen.

#include <QWidget>
#include <array>
#include <functional>

#include "model/Models.h"
#include "views/kit/Card.h"

class QLabel;

namespace harrowfen {

class AppState;
class ElidedLabel;
class Spinner;

class CategoryCard : public CardButton {
public:
    CategoryCard(DiskCategory category, QWidget* parent = nullptr);
    void refresh(const AppState& state);

    DiskCategory category() const { return m_category; }

    // "Biggest: <name> · <size>", or "Nothing heavy found 🎉" for an empty list.
    static QString biggestText(const std::vector<CleanItem>& list);

private:
    DiskCategory m_category;
    QLabel* m_total;
    Spinner* m_spinner;
    ElidedLabel* m_biggest;
};

class CategoryGrid : public QWidget {
public:
    static constexpr int minColumnWidth = 200;
    static constexpr int spacing = 14;

    explicit CategoryGrid(std::function<void(DiskCategory)> open, QWidget* parent = nullptr);
    void refresh(const AppState& state);

    static int columnsFor(int width);
    int columns() const { return columnsFor(width()); }
    const std::array<CategoryCard*, 4>& cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the cards out for `width`; returns the height they take.
    int place(int width, bool move) const;

    std::array<CategoryCard*, 4> m_cards{};
};

}  // namespace harrowfen
