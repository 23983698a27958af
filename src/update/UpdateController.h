#pragma once
// What the program asks of its software-update framework. The Updater wrapper
// reaches the framework only through this interface; the feed-reading
// controller implements it, tests use their own.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace harrowfen {

struct UpdateDescription {
    QString displayVersion;  // e.g. "2.1"
};

// The updater delegate: the framework tells it about updates. Called on the main thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // A downloaded update will install when the program quits; `installNow`
    // installs it at once (quitting and relaunching the program). Answer true
    // when the program offers the immediate install itself.
    virtual bool updateWillInstallOnQuit(const UpdateDescription& update, std::function<void()> installNow) = 0;
};

// The standard updater controller. It presents found updates, downloads and
// errors of user-started checks itself. Everything runs on the main thread.
class UpdateController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether a check can start now; canCheckChanged() after each change.
    virtual bool canCheck() const = 0;
    // When the last check ran; lastCheckedChanged() after each change.
    virtual std::optional<QDateTime> lastChecked() const = 0;
    // Starts a check that shows nothing unless an update is found; returns at once.
    virtual void checkInBackground() = 0;
    // Starts a check with the controller's own progress and result dialogs; returns at once.
    virtual void checkByUser() = 0;
    // Whether found updates are downloaded without asking; kept across runs.
    virtual bool automaticDownloads() const = 0;
    // False when the choice could not be saved (it holds for this run only).
    virtual bool setAutomaticDownloads(bool on) = 0;

signals:
    void canCheckChanged();
    void lastCheckedChanged();
};

// Makes the controller: `startUpdater` false makes one whose updater never
// starts (no check ever runs); `delegate` outlives the controller.
using UpdateControllerFactory =
    std::function<std::unique_ptr<UpdateController>(bool startUpdater, UpdaterDelegate& delegate)>;

}  // namespace harrowfen
