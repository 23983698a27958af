/*
 * Assembles the status strip, a red low-disk banner above a row of the disk gauge, the memory
 * gauge and a scan progress indicator, and keeps it in step with AppState. All updates go through
 * one refresh() that reads the disk status, scan flags, scan status text and memory statistics and
 * pushes them into the child widgets. A CoalescedUpdate runs it in response to five watched
 * signals, and the constructor calls it once directly so the strip is filled before any signal.
 * Texts come from StatusTexts, colours from the disk alert level and the memory pressure.
 */
#include "views/window/StatusStrip.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "state/AppState.h"
#include "views/kit/CoalescedUpdate.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Gradient.h"
#include "views/kit/Spinner.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/window/StatusGauge.h"
#include "views/window/StatusTexts.h"

namespace harrowfen {
namespace {

using theme::ColorRole;
using theme::TextRole;

// The red band behind the low-disk row, across the strip's full width.
class LowDiskBanner : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A plain QWidget draws no background, so the banner fills its whole rect with the standard
    // gradient built from the red fill.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(
            rect(), standardGradient(theme::fillBehind(theme::color(ColorRole::red), theme::color(ColorRole::onAccent)),
                                     QRectF(rect())));
    }
};

// Screen readers meet the banner as an alert named with its text, which they
// announce when it appears.
QAccessibleInterface* bannerAccessible(const QString&, QObject* object) {
    // Qt asks every installed factory about each object; returning null for anything that is not a
    // banner leaves those objects to Qt's other interfaces.
    auto* banner = dynamic_cast<LowDiskBanner*>(object);
    return banner ? new QAccessibleWidget(banner, QAccessible::AlertMessage) : nullptr;
}

// Each memory segment's length as a fraction of the total, e.g. 4 GiB of 16 GiB gives 0.25.
double share(std::uint64_t part, std::uint64_t total) {
    return static_cast<double>(part) / static_cast<double>(total);  // NaN for 0 / 0: drawn as empty
}

}  // namespace

// The children start parentless and are reparented by the layouts below.
StatusStrip::StatusStrip(AppState& state, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_banner(new LowDiskBanner),
      m_bannerText(new QLabel),
      m_findSpace(new QPushButton(QStringLiteral("Find space now"))),
      m_disk(new StatusGauge("internaldrive.fill", QStringLiteral("Disk"))),
      m_memory(new StatusGauge("memorychip.fill", QStringLiteral("Memory"))),
      m_progress(new QWidget),
      m_progressText(new ElidedLabel(TextRole::caption, ColorRole::secondary)),
      m_refresh(new CoalescedUpdate(this, [this] { refresh(); })) {
    // A function-local static runs the install exactly once per process however many strips are
    // built; the comma expression turns the call into a bool to hold.
    static const bool bannerIsAnAlert = (QAccessible::installFactory(bannerAccessible), true);
    (void)bannerIsAnAlert;
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 8, 16, 8);
    bannerRow->setSpacing(8);
    bannerRow->addWidget(new SymbolView("exclamationmark.triangle.fill", TextRole::callout, ColorRole::onAccent));
    theme::styleLabel(m_bannerText, TextRole::callout, ColorRole::onAccent, QFont::Medium);
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    theme::styleButton(m_findSpace, theme::ButtonStyle::prominent, ColorRole::onAccent, false, ColorRole::red);
    m_findSpace->setFont(theme::font(TextRole::callout, QFont::Medium));
    bannerRow->addWidget(m_findSpace);
    // Starting a scan raises scanningChanged, and the next refresh then hides the button, since
    // offersFindSpace is false while scanning.
    connect(m_findSpace, &QPushButton::clicked, this, [this] { m_state.scan(); });

    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    progressRow->addWidget(new Spinner(16));
    // Middle elision keeps both the start and the end of a long status text.
    m_progressText->setElideMode(Qt::ElideMiddle);
    m_progressText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    progressRow->addWidget(m_progressText, 1);
    // The cap keeps a long progress text from taking room from the two gauges.
    m_progress->setMaximumWidth(progressMaxWidth);

    auto* gauges = new QHBoxLayout;
    gauges->setContentsMargins(16, 10, 16, 10);
    gauges->setSpacing(24);
    gauges->addWidget(m_disk, 1);
    gauges->addWidget(m_memory, 1);
    // Three equal stretches; while the progress widget is hidden it takes no room, so its share
    // goes to the gauges.
    gauges->addWidget(m_progress, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_banner);
    column->addLayout(gauges);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // These watches only schedule a refresh, so signals arriving together lead to one refresh
    // instead of one each.
    m_refresh->watch(&state, &AppState::diskChanged);
    m_refresh->watch(&state, &AppState::scanningChanged);
    m_refresh->watch(&state, &AppState::scanStatusChanged);
    m_refresh->watch(&state, &AppState::lastScanChanged);
    m_refresh->watch(&state.processes(), &ProcessMonitor::statsChanged);
    // The direct call fills every widget before the strip first shows, since the watched signals
    // may not fire until the state changes.
    refresh();
    // Names for tests and screenshots (findChild).
    m_banner->setObjectName(QStringLiteral("banner"));
    m_bannerText->setObjectName(QStringLiteral("bannerText"));
    m_findSpace->setObjectName(QStringLiteral("findSpaceButton"));
    m_disk->setObjectName(QStringLiteral("diskGauge"));
    m_memory->setObjectName(QStringLiteral("memoryGauge"));
    m_progress->setObjectName(QStringLiteral("scanProgress"));
    m_progressText->setObjectName(QStringLiteral("progressText"));
}

// Lets a caller see a scheduled refresh's result at once instead of waiting for it to run.
void StatusStrip::flush() { m_refresh->flush(); }

void StatusStrip::refresh() {
    const DiskStatus& disk = m_state.disk();
    const AlertLevel level = disk.level();
    const QColor levelColor = theme::color(color(level));
    // The banner shows only at the critical level; its text is still set on every refresh so it is
    // current the moment it appears.
    m_banner->setVisible(level == AlertLevel::critical);
    m_bannerText->setText(StatusTexts::lowDisk(disk));
    // The alert interface is named with the widget's accessible name, so that name mirrors the
    // banner text.
    m_banner->setAccessibleName(m_bannerText->text());
    // Not scanning with no finished scan shows the button; a running scan or a recorded last scan
    // hides it.
    m_findSpace->setVisible(StatusTexts::offersFindSpace(m_state.scanning(), m_state.lastScan()));

    // The symbol's tint and the bar's colour both follow the disk alert level.
    m_disk->setTint(theme::role(color(level)));
    m_disk->setFigures(StatusTexts::diskFree(disk));
    m_disk->setSegments({Segment(disk.usedFraction(), levelColor)});

    const MemStats& stats = m_state.processes().stats();
    const ColorRole pressure = theme::role(stats.pressureColor());
    m_memory->setTint(pressure);
    m_memory->setWord(qText(stats.pressureLabel()), pressure);
    m_memory->setFigures(StatusTexts::memoryUsage(stats));
    // Three segments for app, wired and compressed memory, each a share of the total; a zero total
    // makes each share NaN.
    m_memory->setSegments({Segment(share(stats.app, stats.total), theme::color(ColorRole::blue)),
                           Segment(share(stats.wired, stats.total), theme::color(ColorRole::orange)),
                           Segment(share(stats.compressed, stats.total), theme::color(ColorRole::purple))});

    // Visible only while scanning; its text is still updated when hidden, so it is current when a
    // scan starts.
    m_progress->setVisible(m_state.scanning());
    m_progressText->setText(StatusTexts::scanProgress(m_state.scanStatus()));
}

// The strip's own background; the banner paints its gradient over its part of it.
void StatusStrip::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), theme::color(ColorRole::bar)); }

}  // namespace harrowfen
