#pragma once
// The overview's four category cards in a grid whose columns adapt to the
// width: as many columns as fit at 200 wide or more, 14 apart, and never
// narrower than a card needs to show its content whole (its total and its
// title); each card a button that asks to go to its category's screen.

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
    // The characters at each end of biggestText that are never cut: "Biggest: "
    // and " · " with the size.
    struct BiggestEnds {
        int head = 0;
        int tail = 0;
    };
    static BiggestEnds biggestEnds(const std::vector<CleanItem>& list);
    static constexpr int subtitleMaxLines = 4;

private:
    static QString biggestHead();
    static QString biggestTail(const CleanItem& first);

    DiskCategory m_category;
    QLabel* m_total;
    Spinner* m_spinner;
    ElidedLabel* m_biggest;
    ElidedLabel* m_subtitle = nullptr;
};

class CategoryGrid : public QWidget {
public:
    static constexpr int minColumnWidth = 200;
    static constexpr int spacing = 14;

    explicit CategoryGrid(std::function<void(DiskCategory)> open, QWidget* parent = nullptr);
    void refresh(const AppState& state);

    // How many columns of at least `columnWidth` fit in `width` (at least one).
    static int columnsFor(int width, int columnWidth = minColumnWidth);
    int columns() const { return columnsFor(width(), columnWidth()); }
    // The least width of a column: 200, or what the widest card needs.
    int columnWidth() const;
    const std::array<CategoryCard*, 4>& cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A card's hints changed (a new total): the columns may change too.
    bool event(QEvent* event) override;

private:
    // Lays the cards out for `width`; returns the height they take.
    int place(int width, bool move) const;

    std::array<CategoryCard*, 4> m_cards{};
};

}  // namespace harrowfen
