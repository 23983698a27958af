#pragma once
// Posting the store's user notifications. An interface so that tests can see
// what would be posted.

#include <QObject>
#include <QString>

#include <map>
#include <optional>
#include <string>

namespace harrowfen {

class Notifier {
public:
    virtual ~Notifier() = default;
    // Asked once at start-up when the program runs from its bundle.
    virtual void requestPermission() = 0;
    // Shows a notification at once. `key` names its kind: a later post of the
    // same kind replaces the earlier one. Never fails; the outcome is not reported.
    virtual void post(const std::string& key, const std::string& title, const std::string& body) = 0;
};

// org.freedesktop.Notifications.Notify on the session bus, as "Harrowfen" with
// the program's icon, the default sound and the server's default timeout.
// Each kind remembers the id the server gave its last notification and
// replaces it. With no session bus nothing is posted. Main thread only.
class DBusNotifier final : public QObject, public Notifier {
    Q_OBJECT

public:
    // `busAddress` empty: the user's session bus.
    explicit DBusNotifier(QString busAddress = {}, QObject* parent = nullptr);

    // Nothing to ask for: the desktop decides whether notifications show.
    void requestPermission() override {}
    void post(const std::string& key, const std::string& title, const std::string& body) override;
    // The server's id of the kind's last notification, once its answer came.
    std::optional<quint32> shownId(const std::string& key) const;

    static constexpr const char* applicationName = "Harrowfen";
    static constexpr const char* iconName = "harrowfen";

private:
    QString m_busAddress;
    std::map<std::string, quint32> m_replacesIds;
};

}  // namespace harrowfen
