/*
 * Builds the Memory screen's summary row and keeps it current. setStats pushes each refresh's
 * figures into the ring, labels, bar and legend, and puts the colours through theme::keepStyled so
 * they are reapplied after a change of look. placeLegend flows the legend entries into as many
 * grid columns as fit. It runs once at construction and again from the event filter on every
 * resize of the legend box.
 */
#include "views/memory/MemorySummary.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "model/Util.h"
#include "views/kit/ElidedCheckBox.h"
#include "views/kit/Ring.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/kit/UsageBar.h"
#include "views/memory/ProcessTexts.h"

namespace harrowfen {
namespace {

using theme::ColorRole;
using theme::TextRole;

// An 8×8 filled circle used as a legend swatch. It reads its theme colour at each paint.
class Dot : public QWidget {
public:
    explicit Dot(ColorRole color) : m_color(color) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(m_color));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    ColorRole m_color;
};

struct LegendRow {
    const char* label;
    ColorRole color;
    const char* help;
};

// The order matters: setStats fills the legend figures by index from an array listing app, wired,
// compressed, cached and swap in this same order.
const LegendRow legendRows[] = {
    {"App", ColorRole::blue, "Memory apps are actively using"},
    {"Wired", ColorRole::orange, "Kernel memory that can never be paged out"},
    {"Compressed", ColorRole::purple, "Memory the kernel compressed to avoid swapping"},
    {"Cached", ColorRole::gray, "File cache — given back instantly when needed, not a problem"},
    {"Swap", ColorRole::red, "Memory written to disk — high swap = too little RAM for your workload"},
};

}  // namespace

MemorySummary::MemorySummary(QWidget* parent)
    : QWidget(parent),
      m_ring(new Ring(90, 11)),
      m_percent(new QLabel),
      m_pressure(new QLabel),
      m_used(new QLabel),
      m_bar(new UsageBar(12)),
      m_legendGrid(new QGridLayout),
      m_onlyMine(new ElidedCheckBox(QStringLiteral("Only my processes"))) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(28);

    // The percent and pressure labels sit in a layout on the ring itself, held in the vertical
    // centre by the two stretches.
    auto* centre = new QVBoxLayout(m_ring);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    centre->addStretch(1);
    theme::styleLabel(m_percent, TextRole::title3, ColorRole::primary, QFont::Bold, theme::Digits::monospaced);
    m_percent->setAlignment(Qt::AlignCenter);
    centre->addWidget(m_percent);
    m_pressure->setAlignment(Qt::AlignCenter);
    centre->addWidget(m_pressure);
    centre->addStretch(1);
    m_ring->addTo(*row, Qt::AlignTop);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(10);
    theme::styleLabel(m_used, TextRole::title3, ColorRole::primary, QFont::DemiBold);
    m_used->setWordWrap(true);  // a narrow window breaks it rather than widening the screen
    figures->addWidget(m_used);
    figures->addWidget(m_bar);
    m_legendGrid->setHorizontalSpacing(legendColumnSpacing);
    m_legendGrid->setVerticalSpacing(6);
    m_legendGrid->setContentsMargins(0, 0, 0, 0);
    for (const LegendRow& entry : legendRows) {
        auto* widget = new QWidget;
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(5);
        line->addWidget(new Dot(entry.color), 0, Qt::AlignVCenter);
        auto* label = new QLabel(QString::fromUtf8(entry.label));
        theme::styleLabel(label, TextRole::caption, ColorRole::secondary);
        line->addWidget(label);
        auto* figure = new QLabel;
        theme::styleLabel(figure, TextRole::caption, ColorRole::primary, QFont::DemiBold, theme::Digits::monospaced);
        line->addWidget(figure);
        line->addStretch(1);
        widget->setToolTip(QString::fromUtf8(entry.help));
        widget->setMinimumWidth(legendColumnWidth);
        m_legend.push_back(widget);
        m_legendFigures.push_back(figure);
    }
    // The legend's columns follow the width it is given, down to one column;
    // its height follows the number of rows.
    m_legendBox = new QWidget;
    m_legendBox->setLayout(m_legendGrid);
    // With no size constraint the grid does not impose its hint on the box. With an Ignored
    // horizontal policy the box takes whatever width the row gives instead of asking for all
    // columns side by side. placeLegend then sets the height.
    m_legendGrid->setSizeConstraint(QLayout::SetNoConstraint);
    m_legendBox->setMinimumWidth(legendColumnWidth);
    m_legendBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // This filter is how placeLegend learns of the box's resizes.
    m_legendBox->installEventFilter(this);
    figures->addWidget(m_legendBox);
    figures->addStretch(1);
    row->addLayout(figures, 1);

    m_onlyMine->setFont(theme::font(TextRole::callout));
    row->addWidget(m_onlyMine, 0, Qt::AlignTop);
    // m_legendColumns starts at 0, and any real count is at least 1, so this first call always
    // places the entries.
    placeLegend();
    connect(m_onlyMine, &QCheckBox::toggled, this, &MemorySummary::onlyMineToggled);
    // Names for tests and screenshots (findChild).
    m_onlyMine->setObjectName(QStringLiteral("onlyMineSwitch"));
    m_ring->setObjectName(QStringLiteral("ring"));
    m_bar->setObjectName(QStringLiteral("bar"));
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    m_pressure->setObjectName(QStringLiteral("pressureLabel"));
    m_used->setObjectName(QStringLiteral("usedLabel"));
}

void MemorySummary::setStats(const MemStats& stats) {
    m_ring->setFraction(ProcessTexts::usedFraction(stats));
    m_percent->setText(ProcessTexts::usedPercent(stats));
    m_pressure->setText(qText(stats.pressureLabel()));
    m_used->setText(ProcessTexts::usedOfTotal(stats));

    // The pressure's hue and the bar's segments in the colours of the look in
    // use, now and after every change of it.
    theme::styleLabel(m_pressure, TextRole::caption2, theme::role(stats.pressureColor()));
    const double total = static_cast<double>(stats.total);
    const auto share = [total](std::uint64_t figure) { return static_cast<double>(figure) / total; };
    // The lambda captures the pressure colour and the shares by value, so when it runs again after
    // a change of look it redraws this refresh's figures. Swap has a legend entry but no bar
    // segment.
    theme::keepStyled(this, "usage",
                      [this, pressure = stats.pressureColor(), app = share(stats.app), wired = share(stats.wired),
                       compressed = share(stats.compressed), cached = share(stats.cached)] {
                          m_ring->setColor(theme::color(pressure));
                          m_bar->setSegments({
                              Segment(app, theme::color(ColorRole::blue)),
                              Segment(wired, theme::color(ColorRole::orange)),
                              Segment(compressed, theme::color(ColorRole::purple)),
                              Segment(cached, theme::withOpacity(theme::color(ColorRole::gray), 0.5)),
                          });
                      });
    // m_legendFigures holds one label per legendRows entry (five), matching these five figures
    // index for index.
    const std::uint64_t figures[] = {stats.app, stats.wired, stats.compressed, stats.cached, stats.swapUsed};
    for (std::size_t i = 0; i < m_legendFigures.size(); ++i)
        m_legendFigures[i]->setText(qText(Fmt::bytesOfUnsigned(figures[i])));
}

bool MemorySummary::eventFilter(QObject* watched, QEvent* event) {
    // The event is then passed on rather than consumed.
    if (watched == m_legendBox && event->type() == QEvent::Resize) placeLegend();
    return QWidget::eventFilter(watched, event);
}

// As many columns of at least the minimum width as the bar's width holds.
void MemorySummary::placeLegend() {
    // The width is at least one column's minimum, so a box not yet laid out still gives one
    // column.
    const int width = std::max(m_legendBox->width(), legendColumnWidth);
    // Example: width 290 gives (290 + 10) / (135 + 10) = 2 columns, and 435 gives 3. The count is
    // clamped to between 1 and the five entries.
    const int columns = std::clamp((width + legendColumnSpacing) / (legendColumnWidth + legendColumnSpacing), 1,
                                   static_cast<int>(m_legend.size()));
    // An unchanged count leaves the grid as it is, so resizes within one column band do no work.
    if (columns == m_legendColumns) return;
    m_legendColumns = columns;
    for (QWidget* entry : m_legend) m_legendGrid->removeWidget(entry);
    // Entries are placed row by row. With 2 columns, entry i goes to row i / 2, column i % 2, so
    // Swap (i = 4) lands alone at row 2, column 0.
    for (int i = 0; i < static_cast<int>(m_legend.size()); ++i)
        m_legendGrid->addWidget(m_legend[static_cast<std::size_t>(i)], i / columns, i % columns, Qt::AlignLeft);
    // Only the used columns stretch. Columns left from a wider earlier layout get stretch 0 and
    // take no space.
    for (int c = 0; c < static_cast<int>(m_legend.size()); ++c) m_legendGrid->setColumnStretch(c, c < columns ? 1 : 0);
    // Rounded-up division: 5 entries in 2 columns make 3 rows. With rows 16 high that gives a
    // fixed height of 3 × 16 + 2 × 6 = 60.
    const int rows = (static_cast<int>(m_legend.size()) + columns - 1) / columns;
    const int rowHeight = m_legend.front()->sizeHint().height();
    m_legendBox->setFixedHeight(rows * rowHeight + (rows - 1) * m_legendGrid->verticalSpacing());
}

void MemorySummary::setOnlyMine(bool on) {
    // The blocker keeps toggled from firing, so setting the switch from outside does not come back
    // as onlyMineToggled.
    const QSignalBlocker quiet(m_onlyMine);
    m_onlyMine->setChecked(on);
}

}  // namespace harrowfen
