#pragma once
// An update controller for tests: its states are set by the test, its checks
// are counted, and it sends the ready-to-install notice on request.

#include <memory>

#include "update/UpdateController.h"

namespace harrowfen::testing {

class FakeUpdateController : public UpdateController {
public:
    FakeUpdateController(bool started, UpdaterDelegate& delegate) : m_started(started), m_delegate(delegate) {}

    bool canCheck() const override { return m_canCheck; }
    std::optional<QDateTime> lastChecked() const override { return m_lastChecked; }
    void checkInBackground() override { ++backgroundChecks; }
    void checkByUser() override { ++userChecks; }
    bool automaticDownloads() const override { return m_automaticDownloads; }
    bool setAutomaticDownloads(bool on) override {
        m_automaticDownloads = on;
        return savesChoices;
    }
    bool savesChoices = true;  // false: as with a settings file that cannot be written

    bool started() const { return m_started; }
    // Changes the state and reports it as the framework does.
    void changeCanCheck(bool value) {
        m_canCheck = value;
        emit canCheckChanged();
    }
    void changeLastChecked(std::optional<QDateTime> value) {
        m_lastChecked = std::move(value);
        emit lastCheckedChanged();
    }
    // Changes the date without reporting it (it is reported with the next can-check change).
    void setLastCheckedQuietly(std::optional<QDateTime> value) { m_lastChecked = std::move(value); }
    bool sendReadyNotice(const QString& version, std::function<void()> installNow) {
        return m_delegate.updateWillInstallOnQuit(UpdateDescription{version}, std::move(installNow));
    }

    int backgroundChecks = 0;
    int userChecks = 0;

private:
    bool m_started;
    UpdaterDelegate& m_delegate;
    bool m_canCheck = false;
    std::optional<QDateTime> m_lastChecked;
    bool m_automaticDownloads = false;
};

// A factory for the update wrapper that makes a FakeUpdateController and
// points `made` at it (pass a null `made` when the test needs no handle).
inline UpdateControllerFactory fakeUpdateControllers(FakeUpdateController** made = nullptr) {
    return [made](bool started, UpdaterDelegate& delegate) {
        auto controller = std::make_unique<FakeUpdateController>(started, delegate);
        if (made) *made = controller.get();
        return controller;
    };
}

}  // namespace harrowfen::testing
