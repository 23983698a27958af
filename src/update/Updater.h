#pragma once
// The update wrapper: makes the update controller once, mirrors its can-check
// state and last-check date for the views, catches the notice that an update
// is ready to install, and answers whether this run updates at all. One
// instance, made and owned by the application; everything on the main thread.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/MainBundle.h"
#include "platform/Settings.h"
#include "update/UpdateController.h"

namespace harrowfen {

class Updater : public QObject, public UpdaterDelegate {
    Q_OBJECT
public:
    // The stored user setting that allows the check at launch.
    static constexpr const char* kCheckOnLaunchKey = "updates.checkOnLaunch";
    static constexpr const char* kDevelopmentVersion = "development";

    // Makes the controller through `makeController`, started when `startUpdater`.
    Updater(const UpdateControllerFactory& makeController, bool startUpdater, QObject* parent = nullptr);
    // The same with startUpdater = runsUpdates(bundle).
    Updater(const UpdateControllerFactory& makeController, const platform::MainBundle& bundle,
            QObject* parent = nullptr);
    ~Updater() override;

    UpdateController* controller() const { return m_controller.get(); }
    // Display version of a downloaded update that installs when the program quits.
    const std::optional<QString>& readyVersion() const { return m_readyVersion; }
    // Installs that update at once; empty until the notice came.
    const std::function<void()>& installNow() const { return m_installNow; }
    bool canCheck() const { return m_canCheck; }
    const std::optional<QDateTime>& lastChecked() const { return m_lastChecked; }

    // Runs from an application bundle whose Info.plist holds a feed address.
    static bool runsUpdates(const platform::MainBundle& bundle);
    // Why this copy cannot update itself, for the greyed-out update controls:
    // it runs outside its application bundle, or it was built without an
    // update feed. Empty when it runs updates.
    static QString cannotUpdateReason(const platform::MainBundle& bundle);
    // The stored "updates.checkOnLaunch" when it is a truth value; otherwise true.
    static bool checksOnLaunch(const platform::SettingsStore& settings);
    // The bundle's CFBundleShortVersionString; "development" without one.
    static QString version(const platform::MainBundle& bundle);

    bool updateWillInstallOnQuit(const UpdateDescription& update, std::function<void()> installNow) override;

signals:
    void readyVersionChanged();
    void canCheckChanged();
    void lastCheckedChanged();

private:
    void setCanCheck(bool value);
    void setLastChecked(const std::optional<QDateTime>& value);

    std::unique_ptr<UpdateController> m_controller;
    std::optional<QString> m_readyVersion;
    std::function<void()> m_installNow;
    bool m_canCheck = false;
    std::optional<QDateTime> m_lastChecked;
};

}  // namespace harrowfen
