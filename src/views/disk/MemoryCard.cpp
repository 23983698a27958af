#include "views/disk/MemoryCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "model/Util.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FileIcon.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/kit/UsageBar.h"

namespace harrowfen {

namespace {
constexpr int nameWidth = 200;   // a row's name at most
constexpr int figureWidth = 80;  // a row's figure at least
}  // namespace

MemoryCard::MemoryCard(QWidget* parent) : CardButton(parent) {
    setAccessibleName(QStringLiteral("Memory — heaviest apps"));
    contentLayout()->setSpacing(8);
    for (Row& row : m_rows) {
        row.widget = new QWidget;
        auto* layout = new QHBoxLayout(row.widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        row.icon = new FileIcon(std::nullopt, "gearshape", 20);
        layout->addWidget(row.icon);
        // The name and the bar share the room, the name up to 200 wide and
        // at least a readable width (cut with "…"); every row alike, so that
        // the bars line up.
        row.name = new ElidedLabel(theme::TextRole::body, theme::ColorRole::primary);
        row.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row.name->setMinimumWidth(readableWidth(row.name->font()));
        row.name->setMaximumWidth(nameWidth);
        layout->addWidget(row.name, 1);
        row.bar = new UsageBar(6);
        layout->addWidget(row.bar, 1);
        // At least 80 wide, so that the figures line up; wider for a longer figure.
        row.memory = new QLabel;
        theme::styleLabel(row.memory, theme::TextRole::callout, theme::ColorRole::primary, QFont::Normal,
                          theme::Digits::monospaced);
        row.memory->setMinimumWidth(figureWidth);
        row.memory->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row.memory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(row.memory);
        row.widget->setVisible(false);
        // The rows are part of the button's face: presses go to the card.
        row.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        contentLayout()->addWidget(row.widget);
    }
}

void MemoryCard::refresh(const std::vector<ProcGroup>& groups) {
    m_shown = std::min(groups.size(), shownGroups);
    const double scale = m_shown == 0 ? 1.0 : static_cast<double>(groups.front().totalMemory());
    for (std::size_t i = 0; i < shownGroups; ++i) {
        Row& row = m_rows[i];
        row.widget->setVisible(i < m_shown);
        if (i >= m_shown) continue;
        const ProcGroup& group = groups[i];
        const std::uint64_t memory = group.totalMemory();
        row.icon->setPath(group.iconPath);
        row.name->setText(qText(group.name));
        row.bar->setSegments({Segment(static_cast<double>(memory) / scale, theme::color(NamedColor::blue))});
        row.memory->setText(qText(Fmt::bytesOfUnsigned(memory)));
    }
    // The rows in words, heaviest first: "firefox-esr, 2.31 GB; code, 1.42 GB".
    QStringList spoken;
    for (std::size_t i = 0; i < m_shown; ++i)
        spoken << m_rows[i].name->text() + QStringLiteral(", ") + m_rows[i].memory->text();
    setAccessibleDescription(spoken.join(QStringLiteral("; ")));
    updateGeometry();
}

}  // namespace harrowfen
