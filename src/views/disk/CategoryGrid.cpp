/*
 * Shows one card per disk category in a grid whose column count follows the available width. Each
 * card shows its category's icon, title and subtitle. Once the category is scanned it adds the
 * total and the first item of its list; while a scan is still running it shows a spinner instead.
 * The grid places its cards itself rather than through a layout: place() works out the columns and
 * row heights, and either only measures them (heightForWidth) or also moves the cards (on a resize
 * or a layout request). refresh() passes the store's state to every card, then asks for new
 * geometry.
 */
#include "views/disk/CategoryGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "model/Util.h"
#include "state/AppState.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Icons.h"
#include "views/kit/Spinner.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

constexpr int tileSide = 40;

// The category's symbol on a rounded square of its colour.
class IconTile : public QWidget {
public:
    explicit IconTile(DiskCategory category) : m_category(category) { setFixedSize(tileSide, tileSide); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor tint = theme::color(color(m_category));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        // The tile is filled at 14% of the tint's opacity, and the symbol is drawn at full tint.
        painter.fillPath(shape, theme::withOpacity(tint, 0.14));
        // The symbol side is 1.2 times the title2 pixel size, centred in the 40-by-40 tile.
        const double symbol = theme::pixelSize(theme::TextRole::title2) * 1.2;
        icons::paint(painter, QRectF((width() - symbol) / 2, (height() - symbol) / 2, symbol, symbol), icon(m_category),
                     tint);
    }

private:
    DiskCategory m_category;
};

}  // namespace

CategoryCard::CategoryCard(DiskCategory category, QWidget* parent)
    : CardButton(parent),
      m_category(category),
      m_total(new QLabel),
      m_spinner(new Spinner(16)),
      m_biggest(new ElidedLabel(theme::TextRole::caption2, theme::ColorRole::secondary)) {
    contentLayout()->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->addWidget(new IconTile(category));
    top->addStretch(1);
    theme::styleLabel(m_total, theme::TextRole::title3, theme::ColorRole::primary, QFont::Bold,
                      theme::Digits::monospaced);
    top->addWidget(m_total);
    top->addWidget(m_spinner);
    contentLayout()->addLayout(top);

    auto* title = new QLabel(qText(harrowfen::title(category)));
    theme::styleLabel(title, theme::TextRole::headline, theme::ColorRole::primary);
    contentLayout()->addWidget(title);

    // At least two lines tall, and more (up to four) where the card is too
    // narrow to make the subtitle's point in two; the "Biggest" line sits at
    // the bottom, so that the cards of one row still line up.
    m_subtitle = new ElidedLabel(theme::TextRole::caption, theme::ColorRole::secondary, QFont::Normal, 2);
    m_subtitle->setText(qText(harrowfen::subtitle(category)));
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_subtitle->setMaximumLines(subtitleMaxLines);
    contentLayout()->addWidget(m_subtitle);
    contentLayout()->addStretch(1);

    // A long name is cut in its middle; "Biggest: " and the size always show.
    m_biggest->setElideMode(Qt::ElideMiddle);
    contentLayout()->addWidget(m_biggest);
    // Names for tests and screenshots (findChild).
    m_total->setObjectName(QStringLiteral("totalLabel"));
    m_spinner->setObjectName(QStringLiteral("spinner"));
    m_biggest->setObjectName(QStringLiteral("biggestLabel"));
    m_subtitle->setObjectName(QStringLiteral("subtitleLabel"));
}

QString CategoryCard::biggestText(const std::vector<CleanItem>& list) {
    // An empty list gets its own message. biggestEnds then returns the default ends, and the first
    // item of a non-empty list is the one named.
    if (list.empty()) return QStringLiteral("Nothing heavy found 🎉");
    const CleanItem& first = list.front();
    return biggestHead() + qText(first.name) + biggestTail(first);
}

QString CategoryCard::biggestHead() { return QStringLiteral("Biggest: "); }

QString CategoryCard::biggestTail(const CleanItem& first) {
    return QStringLiteral(" · ") + qText(Fmt::bytes(first.size));
}

CategoryCard::BiggestEnds CategoryCard::biggestEnds(const std::vector<CleanItem>& list) {
    if (list.empty()) return {};
    // Lengths are QString units, so "Biggest: " counts 9. The label keeps that many characters at
    // the start and the size text at the end while it elides the name between them.
    return {static_cast<int>(biggestHead().size()), static_cast<int>(biggestTail(list.front()).size())};
}

void CategoryCard::refresh(const AppState& state) {
    // A scanned category shows its total and biggest line. An unscanned one shows the spinner only
    // while a scan runs, and otherwise shows neither.
    const bool scanned = state.scannedCategories().count(m_category) > 0;
    m_total->setVisible(scanned);
    m_spinner->setVisible(!scanned && state.scanning());
    m_biggest->setVisible(scanned);
    if (scanned) {
        m_total->setText(qText(Fmt::bytes(state.total(m_category))));
        const std::vector<CleanItem>& list = state.items(m_category);
        m_biggest->setText(biggestText(list));
        const BiggestEnds ends = biggestEnds(list);
        m_biggest->setKeptEnds(ends.head, ends.tail);
    }
    // Read out as one button: "Rebuildable, 1.44 GB", then what it holds.
    const QString name = qText(title(m_category));
    // The total label's text is set above before it is read here, so the spoken size matches the
    // shown one.
    setAccessibleName(scanned            ? name + QStringLiteral(", ") + m_total->text()
                      : state.scanning() ? name + QStringLiteral(", scanning")
                                         : name);
    const QString subtitle = qText(harrowfen::subtitle(m_category));
    setAccessibleDescription(scanned ? subtitle + QStringLiteral(" ") + m_biggest->text() : subtitle);
}

CategoryGrid::CategoryGrid(std::function<void(DiskCategory)> open, QWidget* parent) : QWidget(parent) {
    for (std::size_t i = 0; i < allDiskCategories.size(); ++i) {
        const DiskCategory category = allDiskCategories[i];
        m_cards[i] = new CategoryCard(category, this);
        // `open` is copied into each handler; an empty function makes a click do nothing.
        connect(m_cards[i], &QAbstractButton::clicked, this, [open, category] {
            if (open) open(category);
        });
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CategoryGrid::refresh(const AppState& state) {
    for (CategoryCard* card : m_cards) card->refresh(state);
    updateGeometry();
}

int CategoryGrid::columnsFor(int width, int columnWidth) {
    // Gives the largest n with n columns plus n−1 gaps fitting in the width, and never less than
    // 1. A column width of zero or less counts as 1 so the division is safe.
    return std::max(1, (width + spacing) / (std::max(1, columnWidth) + spacing));
}

int CategoryGrid::columnWidth() const {
    // The column is as wide as the widest card's minimum, and never narrower than minColumnWidth.
    int widest = minColumnWidth;
    for (const CategoryCard* card : m_cards) widest = std::max(widest, card->minimumSizeHint().width());
    return widest;
}

int CategoryGrid::place(int width, bool move) const {
    const int columns = columnsFor(width, columnWidth());
    // The width left after the gaps is split evenly as a double, so rounding happens per edge
    // instead of per cell.
    const double cellWidth = std::max(0.0, (width - (columns - 1) * spacing) / static_cast<double>(columns));
    int y = 0;
    for (std::size_t start = 0; start < m_cards.size(); start += static_cast<std::size_t>(columns)) {
        const std::size_t end = std::min(m_cards.size(), start + static_cast<std::size_t>(columns));
        int rowHeight = 0;
        for (std::size_t i = start; i < end; ++i) {
            // Each row takes the height of its tallest card at the cell width, so every card in a
            // row is the same height.
            rowHeight = std::max(rowHeight, m_cards[i]->heightForWidth(static_cast<int>(cellWidth)));
        }
        if (move) {
            for (std::size_t i = start; i < end; ++i) {
                const int column = static_cast<int>(i - start);
                // Both edges are rounded from exact positions, so errors do not add up across a
                // row; two cells may differ by one pixel.
                const int x = static_cast<int>(column * (cellWidth + spacing));
                const int right = static_cast<int>((column + 1) * (cellWidth + spacing) - spacing);
                m_cards[i]->setGeometry(x, y, right - x, rowHeight);
            }
        }
        y += rowHeight + spacing;
    }
    // Removes the spacing added after the last row.
    return y - spacing;
}

int CategoryGrid::heightForWidth(int width) const { return place(width, false); }

QSize CategoryGrid::sizeHint() const {
    // The preferred size is four columns wide.
    const int width = 4 * columnWidth() + 3 * spacing;
    return {width, heightForWidth(width)};
}

// The height comes from heightForWidth; the minimum is one row, so that a wide
// window is not made to scroll by the four rows of the narrowest layout.
QSize CategoryGrid::minimumSizeHint() const { return {columnWidth(), m_cards.front()->sizeHint().height()}; }

void CategoryGrid::resizeEvent(QResizeEvent*) { place(width(), true); }

bool CategoryGrid::event(QEvent* event) {
    // A child's updateGeometry, such as a card whose text changed, posts a LayoutRequest here. The
    // grid then re-reads its own hint and places the cards again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place(width(), true);
    }
    return QWidget::event(event);
}

}  // namespace harrowfen
