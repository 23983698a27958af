/*
 * Builds the settings form as two group boxes in a fixed-width column. Each control's user-only
 * signal writes straight to the store, the shared settings or the update controller. reload()
 * copies the stored values back into the controls, and refreshUpdates() also runs whenever the
 * updater's ability to check changes. The controls are filled through setCurrentIndex and
 * setChecked, which emit neither activated nor clicked, so filling them writes nothing back.
 */
#include "views/window/SettingsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Settings.h"
#include "state/AppState.h"
#include "update/Updater.h"
#include "views/kit/Theme.h"

namespace harrowfen {

// This is a linear search for an exact megabyte match. For example, 500 gives 2, 1000 gives 3 and
// 1024 gives none.
std::optional<int> SettingsView::optionIndex(std::int64_t megabytes) {
    for (std::size_t i = 0; i < thresholdOptions.size(); ++i) {
        if (thresholdOptions[i].megabytes == megabytes) return static_cast<int>(i);
    }
    return std::nullopt;
}

SettingsView::SettingsView(AppState& state, Updater& updater, UpdateFacts facts, QWidget* parent)
    : QWidget(parent), m_state(state), m_updater(updater), m_facts(std::move(facts)) {
    setFixedWidth(formWidth);
    auto* column = new QVBoxLayout(this);

    auto* general = new QGroupBox;
    auto* form = new QFormLayout(general);
    m_threshold = new QComboBox;
    // Items go in the array's order, so a combo index equals an option index.
    for (const ThresholdOption& option : thresholdOptions) m_threshold->addItem(QString::fromUtf8(option.text));
    form->addRow(QStringLiteral("Large file threshold"), m_threshold);
    m_alerts = new QCheckBox(QStringLiteral("Notify me when disk space or memory runs low"));
    form->addRow(m_alerts);
    column->addWidget(general);
    // Only a choice of the user writes the threshold (not a programmatic change).
    connect(m_threshold, &QComboBox::activated, this, [this](int index) {
        // An index outside the four options writes nothing.
        if (index < 0 || index >= static_cast<int>(thresholdOptions.size())) return;
        m_state.setLargeFileMinMB(thresholdOptions[static_cast<std::size_t>(index)].megabytes);
    });
    // clicked fires for a user's click but not for setChecked in reload.
    connect(m_alerts, &QCheckBox::clicked, this, [this](bool on) { m_state.setAlertsEnabled(on); });

    auto* updates = new QGroupBox(QStringLiteral("Updates"));
    auto* updatesColumn = new QVBoxLayout(updates);
    m_checkOnLaunch = new QCheckBox(QStringLiteral("Check for updates when Harrowfen opens"));
    m_automaticDownloads = new QCheckBox(QStringLiteral("Download updates automatically"));
    updatesColumn->addWidget(m_checkOnLaunch);
    updatesColumn->addWidget(m_automaticDownloads);
    auto* versionRow = new QHBoxLayout;
    m_version = new QLabel(QStringLiteral("Version ") + m_facts.version);
    theme::styleLabel(m_version, theme::TextRole::body, theme::ColorRole::secondary);
    m_check = new QPushButton(QStringLiteral("Check for Updates…"));
    versionRow->addWidget(m_version);
    versionRow->addStretch(1);
    versionRow->addWidget(m_check);
    updatesColumn->addLayout(versionRow);
    column->addWidget(updates);
    connect(m_checkOnLaunch, &QCheckBox::clicked, this,
            [this](bool on) { m_state.settings().setValue(QString::fromLatin1(Updater::kCheckOnLaunchKey), on); });
    connect(m_automaticDownloads, &QCheckBox::clicked, this, [this](bool on) {
        // Without a controller the click stores nothing, and the next refreshUpdates shows the box
        // unchecked.
        if (UpdateController* controller = m_updater.controller()) controller->setAutomaticDownloads(on);
    });
    connect(m_check, &QPushButton::clicked, this, [this] {
        // Both conditions are tested again at the press, so with no controller or no update run a
        // press does nothing.
        if (m_facts.runsUpdates && m_updater.controller()) m_updater.controller()->checkByUser();
    });
    // Any change in canCheck re-reads the whole Updates section, not just the button.
    connect(&m_updater, &Updater::canCheckChanged, this, &SettingsView::refreshUpdates);

    // No Full Disk Access section: Linux has no such settings pane, and
    // Harrowfen reads whatever the user may read.
    column->addStretch(1);

    // Fills every control from the stored values now that all of them exist.
    reload();
    // Names for tests and screenshots (findChild).
    m_threshold->setObjectName(QStringLiteral("thresholdPicker"));
    m_alerts->setObjectName(QStringLiteral("alertsToggle"));
    m_checkOnLaunch->setObjectName(QStringLiteral("checkOnLaunchToggle"));
    m_automaticDownloads->setObjectName(QStringLiteral("automaticDownloadsToggle"));
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_check->setObjectName(QStringLiteral("checkButton"));
}

void SettingsView::reload() {
    // An unmatched stored value gives index -1, which selects no option, and no write follows
    // because activated is not emitted.
    m_threshold->setCurrentIndex(optionIndex(m_state.largeFileMinMB()).value_or(-1));
    m_alerts->setChecked(m_state.alertsEnabled());
    refreshUpdates();
}

void SettingsView::refreshUpdates() {
    const std::optional<bool> stored =
        platform::storedBool(m_state.settings().value(QString::fromLatin1(Updater::kCheckOnLaunchKey)));
    // When storedBool gives no value, the switch shows on.
    m_checkOnLaunch->setChecked(stored.value_or(true));
    const UpdateController* controller = m_updater.controller();
    // With no controller the automatic-download switch shows off.
    m_automaticDownloads->setChecked(controller && controller->automaticDownloads());
    m_check->setEnabled(checkButtonEnabled(m_facts.runsUpdates, m_updater.canCheck()));
    // The button is enabled only when both conditions hold, and the tooltip names whichever one is
    // missing.
    m_check->setToolTip(checkButtonToolTip(m_facts, m_updater.canCheck()));
    // The switches still store their choice (the settings are shared with any
    // copy that can update), and say why this one will not act on it.
    const QString toggleTip =
        m_facts.cannotUpdateReason.isEmpty()
            ? QString()
            : m_facts.cannotUpdateReason + QStringLiteral(" The choice is kept for a copy that can.");
    // An empty reason gives both switches an empty tooltip.
    for (QCheckBox* toggle : {m_checkOnLaunch, m_automaticDownloads}) toggle->setToolTip(toggleTip);
}

QString SettingsView::checkButtonToolTip(const UpdateFacts& facts, bool canCheck) {
    // A copy that cannot update shows its reason whatever canCheck says. One that can shows the
    // busy text only while canCheck is false, and nothing while the button is enabled.
    if (!facts.runsUpdates) return facts.cannotUpdateReason;
    return canCheck ? QString() : QStringLiteral("Harrowfen is already checking for updates.");
}

}  // namespace harrowfen
