#include "views/disk/CategoryGrid.h"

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
        painter.fillPath(shape, theme::withOpacity(tint, 0.14));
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

    // Always two lines tall, so that the cards of one row line up.
    auto* subtitle = new ElidedLabel(theme::TextRole::caption, theme::ColorRole::secondary, QFont::Normal, 2);
    subtitle->setText(qText(harrowfen::subtitle(category)));
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    contentLayout()->addWidget(subtitle);

    contentLayout()->addWidget(m_biggest);
    contentLayout()->addStretch(1);
    // Names for tests and screenshots (findChild).
    m_total->setObjectName(QStringLiteral("totalLabel"));
    m_spinner->setObjectName(QStringLiteral("spinner"));
    m_biggest->setObjectName(QStringLiteral("biggestLabel"));
}

QString CategoryCard::biggestText(const std::vector<CleanItem>& list) {
    if (list.empty()) return QStringLiteral("Nothing heavy found 🎉");
    const CleanItem& first = list.front();
    return QStringLiteral("Biggest: ") + qText(first.name) + QStringLiteral(" · ") + qText(Fmt::bytes(first.size));
}

void CategoryCard::refresh(const AppState& state) {
    const bool scanned = state.scannedCategories().count(m_category) > 0;
    m_total->setVisible(scanned);
    m_spinner->setVisible(!scanned && state.scanning());
    m_biggest->setVisible(scanned);
    if (scanned) {
        m_total->setText(qText(Fmt::bytes(state.total(m_category))));
        m_biggest->setText(biggestText(state.items(m_category)));
    }
}

CategoryGrid::CategoryGrid(std::function<void(DiskCategory)> open, QWidget* parent) : QWidget(parent) {
    for (std::size_t i = 0; i < allDiskCategories.size(); ++i) {
        const DiskCategory category = allDiskCategories[i];
        m_cards[i] = new CategoryCard(category, this);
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

int CategoryGrid::columnsFor(int width) { return std::max(1, (width + spacing) / (minColumnWidth + spacing)); }

int CategoryGrid::place(int width, bool move) const {
    const int columns = columnsFor(width);
    const double cellWidth = std::max(0.0, (width - (columns - 1) * spacing) / static_cast<double>(columns));
    int y = 0;
    for (std::size_t start = 0; start < m_cards.size(); start += static_cast<std::size_t>(columns)) {
        const std::size_t end = std::min(m_cards.size(), start + static_cast<std::size_t>(columns));
        int rowHeight = 0;
        for (std::size_t i = start; i < end; ++i) {
            rowHeight = std::max(rowHeight, m_cards[i]->heightForWidth(static_cast<int>(cellWidth)));
        }
        if (move) {
            for (std::size_t i = start; i < end; ++i) {
                const int column = static_cast<int>(i - start);
                const int x = static_cast<int>(column * (cellWidth + spacing));
                const int right = static_cast<int>((column + 1) * (cellWidth + spacing) - spacing);
                m_cards[i]->setGeometry(x, y, right - x, rowHeight);
            }
        }
        y += rowHeight + spacing;
    }
    return y - spacing;
}

int CategoryGrid::heightForWidth(int width) const { return place(width, false); }

QSize CategoryGrid::sizeHint() const {
    const int width = 4 * minColumnWidth + 3 * spacing;
    return {width, heightForWidth(width)};
}

// The height comes from heightForWidth; the minimum is one row, so that a wide
// window is not made to scroll by the four rows of the narrowest layout.
QSize CategoryGrid::minimumSizeHint() const { return {minColumnWidth, m_cards.front()->sizeHint().height()}; }

void CategoryGrid::resizeEvent(QResizeEvent*) { place(width(), true); }

}  // namespace harrowfen
