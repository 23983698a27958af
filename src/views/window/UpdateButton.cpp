/*
 * Keeps a prominent button in step with the updater: refresh runs once at construction and again
 * on each readyVersionChanged, showing the button only while a ready version exists and naming
 * that version in the tooltip.
 */
#include "views/window/UpdateButton.h"

#include "update/Updater.h"
#include "views/kit/Icons.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"

namespace harrowfen {

UpdateButton::UpdateButton(Updater& updater, QWidget* parent)
    : QPushButton(QStringLiteral("Restart to Update"), parent), m_updater(updater) {
    setIcon(icons::icon("arrow.down.circle.fill", theme::ColorRole::onAccent));
    theme::styleButton(this, theme::ButtonStyle::prominent);
    connect(this, &QPushButton::clicked, this, [this] {
        // installNow returns a callable, which is called only when non-empty, so a click without
        // an install action does nothing.
        if (m_updater.installNow()) m_updater.installNow()();
    });
    connect(&updater, &Updater::readyVersionChanged, this, &UpdateButton::refresh);
    refresh();
}

QString UpdateButton::helpText(const QString& version) {
    return QStringLiteral("Harrowfen ") + version + QStringLiteral(" is downloaded. Restart to install it.");
}

void UpdateButton::refresh() {
    const std::optional<QString>& version = m_updater.readyVersion();
    setVisible(version.has_value());
    setToolTip(version ? plainToolTip(helpText(*version)) : QString());
}

}  // namespace harrowfen
