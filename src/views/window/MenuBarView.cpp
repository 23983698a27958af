/*
 * Builds and updates a fixed-width panel: a header with the app icon, name and scan spinner; a
 * disk block and a memory block, each a title row, a usage bar and caption lines; a list of the
 * largest process groups; an update button; and a row with Open, Scan and Quit. The constructor
 * makes every widget once and keeps pointers to the ones that change. refresh() then rewrites
 * their texts, tints, bars and visibility from AppState, its process monitor and the Updater. A
 * CoalescedUpdate runs a retint and refresh when any watched signal fires, and flush() runs it at
 * once. The static helpers turn the stats into caption texts and the memory bar's fraction.
 */
#include "views/window/MenuBarView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/Util.h"
#include "state/AppState.h"
#include "update/Updater.h"
#include "views/kit/CoalescedUpdate.h"
#include "views/kit/Divider.h"
#include "views/kit/FileIcon.h"
#include "views/kit/Icons.h"
#include "views/kit/Spinner.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/kit/UsageBar.h"

namespace harrowfen {

namespace {

constexpr int spacing = 14;
constexpr int inset = 16;
constexpr int blockSpacing = 6;
constexpr double barHeight = 8;

// Two overloads, so a signed count and an unsigned count each reach their own formatter, chosen by
// the argument's type.
QString bytesText(std::int64_t count) { return qText(Fmt::bytes(count)); }
QString bytesText(std::uint64_t count) { return qText(Fmt::bytesOfUnsigned(count)); }

// A block's title row: the symbol and title in `color`, the figure on the right.
QHBoxLayout* titleRow(const QString& title, const char* symbol, QLabel*& titleLabel, SymbolView*& symbolView,
                      QLabel*& figure) {
    // Hands back the symbol, title and figure it makes through the reference parameters, so the
    // caller can tint and fill them later.
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    symbolView = new SymbolView(symbol, theme::TextRole::callout, theme::ColorRole::primary);
    titleLabel = new QLabel(title);
    theme::styleLabel(titleLabel, theme::TextRole::callout, theme::ColorRole::primary, QFont::Medium);
    figure = new QLabel;
    // Monospaced digits keep the width of each digit the same as the figure changes.
    theme::styleLabel(figure, theme::TextRole::callout, theme::ColorRole::primary, QFont::Medium,
                      theme::Digits::monospaced);
    row->addWidget(symbolView);
    row->addWidget(titleLabel);
    row->addStretch(1);
    row->addWidget(figure);
    return row;
}

// Changes only the WindowText colour in the label's own palette; the font and text role set by
// styleLabel stay as they are.
void tint(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

QLabel* caption(theme::ColorRole role) {
    auto* label = new QLabel;
    theme::styleLabel(label, theme::TextRole::caption, role);
    return label;
}

}  // namespace

// Only warning and critical have a caption. Normal gives nullopt, and refresh hides the caption
// label for it.
std::optional<QString> MenuBarView::diskCaption(AlertLevel level) {
    switch (level) {
        case AlertLevel::warning:
            return QStringLiteral("Getting low.");
        case AlertLevel::critical:
            return QStringLiteral("Almost full — free space now.");
        case AlertLevel::normal:
            break;
    }
    return std::nullopt;
}

std::optional<QString> MenuBarView::reclaimableLine(std::int64_t reclaimable, std::int64_t safe) {
    // A total under one byte (zero or negative) gives no line, which hides the label. Otherwise
    // the line reads "<reclaimable> reclaimable · <safe> safe".
    if (reclaimable < 1) return std::nullopt;
    return bytesText(reclaimable) + QStringLiteral(" reclaimable · ") + bytesText(safe) + QStringLiteral(" safe");
}

QString MenuBarView::pressureLine(const MemStats& stats) {
    QString line = QStringLiteral("Pressure: ") + qText(stats.pressureLabel());
    // The swap part is added only while some swap is in use.
    if (stats.swapUsed > 0) line += QStringLiteral(" · Swap ") + bytesText(stats.swapUsed);
    return line;
}

double MenuBarView::memoryFraction(const MemStats& stats) {
    // A total of zero gives 0 rather than a division by zero. The ratio is capped at 1 so the bar
    // never overfills: used 9 with total 8 gives 1.0.
    if (stats.total == 0) return 0;
    return std::min(1.0, static_cast<double>(stats.used()) / static_cast<double>(stats.total));
}

MenuBarView::MenuBarView(AppState& state, Updater& updater, Actions actions, QWidget* parent)
    : QWidget(parent), m_state(state), m_updater(updater), m_actions(std::move(actions)) {
    setFixedWidth(panelWidth);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(spacing);
    column->setContentsMargins(inset, inset, inset, inset);
    // With a fixed-size constraint the panel's height follows its content, so a caption shown or
    // hidden, or fewer group rows, resizes it. The width is held by setFixedWidth.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Header
    auto* header = new QHBoxLayout;
    auto* appIcon = new QLabel;
    appIcon->setPixmap(QApplication::windowIcon().pixmap(20, 20));
    appIcon->setFixedSize(20, 20);
    auto* name = new QLabel(QStringLiteral("Harrowfen"));
    theme::styleLabel(name, theme::TextRole::headline, theme::ColorRole::primary, QFont::DemiBold);
    m_spinner = new Spinner(14);
    header->addWidget(appIcon);
    header->addWidget(name);
    header->addStretch(1);
    header->addWidget(m_spinner);
    column->addLayout(header);

    // The disk and the memory block: a title row, a bar, then caption lines.
    auto block = [column](const QString& title, const char* symbol, QLabel*& titleLabel, SymbolView*& symbolView,
                          QLabel*& figure, UsageBar*& bar, std::initializer_list<QLabel*> captions) {
        auto* layout = new QVBoxLayout;
        layout->setSpacing(blockSpacing);
        layout->addLayout(titleRow(title, symbol, titleLabel, symbolView, figure));
        bar = new UsageBar(barHeight);
        layout->addWidget(bar);
        for (QLabel* line : captions) layout->addWidget(line);
        column->addLayout(layout);
    };
    // These stay local and are captured by retint below, since only their colour role changes
    // after construction.
    SymbolView* diskSymbol = nullptr;
    SymbolView* memorySymbol = nullptr;
    m_diskCaption = caption(theme::ColorRole::orange);
    m_reclaimable = caption(theme::ColorRole::secondary);
    m_pressure = caption(theme::ColorRole::secondary);
    block(QStringLiteral("Disk"), "internaldrive.fill", m_diskTitle, diskSymbol, m_diskFree, m_diskBar,
          {m_diskCaption, m_reclaimable});
    block(QStringLiteral("Memory"), "memorychip.fill", m_memoryTitle, memorySymbol, m_memoryUse, m_memoryBar,
          {m_pressure});

    // Top process groups
    m_groups = new QVBoxLayout;
    m_groups->setSpacing(blockSpacing);
    column->addLayout(m_groups);

    m_update = new QPushButton;
    m_update->setIcon(icons::icon("arrow.down.circle.fill", theme::ColorRole::onAccent));
    theme::styleButton(m_update, theme::ButtonStyle::prominent);
    m_update->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_update, &QPushButton::clicked, this, [this] {
        // installNow() is checked first and called only when it tests true, then the value it
        // returns is invoked.
        if (m_updater.installNow()) m_updater.installNow()();
    });
    column->addWidget(m_update);

    column->addWidget(new Divider);

    auto* actionsRow = new QHBoxLayout;
    m_open = new QPushButton(QStringLiteral("Open Harrowfen"));
    theme::styleButton(m_open, theme::ButtonStyle::prominent);
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_actions.openMainWindow) m_actions.openMainWindow();
    });
    m_scan = new QPushButton;
    // refresh disables this button while a scan runs, so a second scan cannot be started from
    // here.
    connect(m_scan, &QPushButton::clicked, this, [this] { m_state.scan(); });
    m_quit = new QPushButton;
    m_quit->setIcon(icons::icon("power", theme::ColorRole::primary));
    m_quit->setToolTip(QStringLiteral("Quit Harrowfen"));
    connect(m_quit, &QPushButton::clicked, this, [this] {
        if (m_actions.quit) m_actions.quit();
    });
    actionsRow->addWidget(m_open);
    actionsRow->addWidget(m_scan);
    actionsRow->addStretch(1);
    actionsRow->addWidget(m_quit);
    column->addLayout(actionsRow);

    // The tints of the two titles follow the level and the pressure.
    auto retint = [this, diskSymbol, memorySymbol] {
        diskSymbol->setColorRole(theme::role(color(m_state.disk().level())));
        memorySymbol->setColorRole(theme::role(m_state.processes().stats().pressureColor()));
    };
    // One callback serves every watched signal: the retint, then the full refresh.
    m_refresh = new CoalescedUpdate(this, [this, retint] {
        retint();
        refresh();
    });
    m_refresh->watch(&m_state, &AppState::diskChanged);
    m_refresh->watch(&m_state, &AppState::itemsChanged);
    m_refresh->watch(&m_state, &AppState::scanningChanged);
    m_refresh->watch(&m_state.processes(), &ProcessMonitor::statsChanged);
    m_refresh->watch(&m_state.processes(), &ProcessMonitor::groupsChanged);
    m_refresh->watch(&m_updater, &Updater::readyVersionChanged);
    // Fills the panel once before any watched signal has fired.
    retint();
    refresh();
    // Names for tests and screenshots (findChild).
    m_diskCaption->setObjectName(QStringLiteral("diskCaptionLabel"));
    m_reclaimable->setObjectName(QStringLiteral("reclaimableLabel"));
    m_pressure->setObjectName(QStringLiteral("pressureLabel"));
    m_memoryBar->setObjectName(QStringLiteral("memoryBar"));
    m_update->setObjectName(QStringLiteral("updateButton"));
    m_open->setObjectName(QStringLiteral("openButton"));
    m_scan->setObjectName(QStringLiteral("scanButton"));
    m_quit->setObjectName(QStringLiteral("quitButton"));
    m_spinner->setObjectName(QStringLiteral("spinner"));
}

void MenuBarView::flush() { m_refresh->flush(); }

void MenuBarView::refresh() {
    const DiskStatus& disk = m_state.disk();
    const QColor levelColor = theme::color(color(disk.level()));
    tint(m_diskTitle, levelColor);
    m_diskFree->setText(bytesText(disk.available) + QStringLiteral(" free"));
    m_diskBar->setSegments({Segment(disk.usedFraction(), levelColor)});
    const std::optional<QString> levelCaption = diskCaption(disk.level());
    m_diskCaption->setVisible(levelCaption.has_value());
    m_diskCaption->setText(levelCaption.value_or(QString()));
    // Critical gets red and every other level orange; the label only shows for warning and
    // critical.
    tint(m_diskCaption,
         theme::color(disk.level() == AlertLevel::critical ? theme::ColorRole::red : theme::ColorRole::orange));
    const std::optional<QString> found = reclaimableLine(m_state.reclaimableTotal(), m_state.safeTotal());
    m_reclaimable->setVisible(found.has_value());
    m_reclaimable->setText(found.value_or(QString()));

    const MemStats& stats = m_state.processes().stats();
    const QColor pressureColor = theme::color(stats.pressureColor());
    tint(m_memoryTitle, pressureColor);
    m_memoryUse->setText(bytesText(stats.used()) + QStringLiteral(" / ") + bytesText(stats.total));
    m_memoryBar->setSegments({Segment(memoryFraction(stats), pressureColor)});
    m_pressure->setText(pressureLine(stats));

    // The group rows are rebuilt from scratch on each refresh. Each row layout gives up its cells
    // and its widgets are deleted, then the row's item, so no widget from an earlier refresh
    // remains.
    while (QLayoutItem* item = m_groups->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* cell = row->takeAt(0)) {
                delete cell->widget();
                delete cell;
            }
        }
        delete item;
    }
    const std::vector<ProcGroup>& groups = m_state.processes().groups();
    // At most maxGroups rows are built, and fewer when there are fewer groups. With three groups
    // and a larger maxGroups, three rows are built.
    m_groupRows = static_cast<int>(std::min<std::size_t>(groups.size(), maxGroups));
    for (int i = 0; i < m_groupRows; ++i) {
        const ProcGroup& group = groups[static_cast<std::size_t>(i)];
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* name = new QLabel(qText(group.name));
        theme::styleLabel(name, theme::TextRole::caption, theme::ColorRole::primary);
        auto* figure = new QLabel(bytesText(group.totalMemory()));
        theme::styleLabel(figure, theme::TextRole::caption, theme::ColorRole::secondary, QFont::Normal,
                          theme::Digits::monospaced);
        row->addWidget(new FileIcon(group.iconPath, "gearshape", 16));
        row->addWidget(name);
        row->addStretch(1);
        row->addWidget(figure);
        m_groups->addLayout(row);
    }

    const std::optional<QString>& ready = m_updater.readyVersion();
    // The button hides while no version is ready. The text is still set, with an empty version in
    // that case.
    m_update->setVisible(ready.has_value());
    m_update->setText(QStringLiteral("Restart to update to ") + ready.value_or(QString()));

    // While scanning, the spinner shows and the Scan button is disabled and reads "Scanning…".
    // Otherwise it reads "Scan Disk".
    const bool scanning = m_state.scanning();
    m_spinner->setVisible(scanning);
    m_scan->setEnabled(!scanning);
    m_scan->setText(scanning ? QStringLiteral("Scanning…") : QStringLiteral("Scan Disk"));
}

}  // namespace harrowfen
