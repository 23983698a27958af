#pragma once
// The small windows of a user-started update check, behind an interface so
// that the controller needs no widgets. Every text they show from the feed
// (versions, release notes) is shown as plain text. Main thread only.

#include <QString>
#include <cstdint>
#include <functional>

namespace harrowfen {

class UpdateDialogs {
public:
    virtual ~UpdateDialogs() = default;
    // A check is running.
    virtual void showChecking() = 0;
    // No newer build than the running `installedVersion` is published.
    virtual void showUpToDate(const QString& installedVersion) = 0;
    // A newer build: its display version and release notes. `answer(true)`
    // downloads and prepares it, `answer(false)` leaves it for now.
    virtual void showFound(const QString& version, const QString& notes, std::function<void(bool install)> answer) = 0;
    // The download goes on: `received` of `total` bytes.
    virtual void showDownloading(std::int64_t received, std::int64_t total) = 0;
    virtual void showError(const QString& message) = 0;
    // The check has ended without anything more to show.
    virtual void closeDialogs() = 0;
};

}  // namespace harrowfen
