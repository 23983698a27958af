/*
 * Wraps the update controller that a factory makes, passing *this as its UpdaterDelegate, and
 * keeps its own copies of the controller's can-check state and last-check date. The constructor
 * first fills both copies from the controller. It then connects the controller's two change
 * signals to setters that emit only when a value really differs. The delegate callback stores the
 * install action and the ready version; the static helpers read the bundle or the settings and
 * need no instance.
 */
#include "update/Updater.h"

namespace harrowfen {

Updater::Updater(const UpdateControllerFactory& makeController, bool startUpdater, QObject* parent) : QObject(parent) {
    m_controller = makeController(startUpdater, *this);
    // A factory may return null. Both copies then keep their defaults (false, no date) and nothing
    // is connected.
    if (!m_controller) return;
    m_canCheck = m_controller->canCheck();
    m_lastChecked = m_controller->lastChecked();
    // A change of the can-check state also refreshes the last-check date: the
    // controller changes both when a check ends.
    connect(m_controller.get(), &UpdateController::canCheckChanged, this, [this] {
        setCanCheck(m_controller->canCheck());
        setLastChecked(m_controller->lastChecked());
    });
    connect(m_controller.get(), &UpdateController::lastCheckedChanged, this,
            [this] { setLastChecked(m_controller->lastChecked()); });
}

Updater::Updater(const UpdateControllerFactory& makeController, const platform::MainBundle& bundle, QObject* parent)
    : Updater(makeController, runsUpdates(bundle), parent) {}

Updater::~Updater() {
    // The controller goes first: it may still refer to its delegate while it ends.
    m_controller.reset();
}

bool Updater::runsUpdates(const platform::MainBundle& bundle) {
    return bundle.runsFromBundle && bundle.info.updateFeed.has_value();
}

QString Updater::cannotUpdateReason(const platform::MainBundle& bundle) {
    if (!bundle.runsFromBundle)
        return QStringLiteral("This copy runs outside its application bundle, so it can't update itself.");
    if (!bundle.info.updateFeed)
        return QStringLiteral("This copy was built without an update feed, so it can't update itself.");
    return {};
}

bool Updater::checksOnLaunch(const platform::SettingsStore& settings) {
    // A missing key, or a value storedBool cannot read as a truth value, falls back to true.
    return platform::storedBool(settings.value(QLatin1String(kCheckOnLaunchKey))).value_or(true);
}

QString Updater::version(const platform::MainBundle& bundle) {
    return QString::fromStdString(bundle.info.shortVersion.value_or(kDevelopmentVersion));
}

bool Updater::updateWillInstallOnQuit(const UpdateDescription& update, std::function<void()> installNow) {
    m_installNow = std::move(installNow);
    // The signal fires only for a new version; a repeated notice for the same update just replaces
    // the install action.
    if (m_readyVersion != update.displayVersion) {
        m_readyVersion = update.displayVersion;
        emit readyVersionChanged();
    }
    return true;
}

void Updater::setCanCheck(bool value) {
    if (m_canCheck == value) return;
    m_canCheck = value;
    emit canCheckChanged();
}

void Updater::setLastChecked(const std::optional<QDateTime>& value) {
    if (m_lastChecked == value) return;
    m_lastChecked = value;
    emit lastCheckedChanged();
}

}  // namespace harrowfen
