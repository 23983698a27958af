#pragma once
// One Harrowfen per user session: the first start takes a well-known name on
// the session bus; a later start finds the name taken, asks the running
// program to bring its main window forward, and ends. Without a session bus
// every start runs on its own.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

namespace harrowfen {

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.harrowfen.Harrowfen")

public:
    static constexpr const char* serviceName = "org.harrowfen.Harrowfen";
    static constexpr const char* objectPath = "/org/harrowfen/Harrowfen";

    enum class Outcome {
        first,      // this run holds the name (or there is no bus): go on
        activated,  // the running program was asked to come forward: end
    };

    explicit SingleInstance(QDBusConnection bus, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the name, or asks its holder to come forward.
    Outcome claim();
    // Called when a later start asks this run to come forward.
    void setOnActivate(std::function<void()> onActivate) { m_onActivate = std::move(onActivate); }

public slots:
    Q_SCRIPTABLE void Activate();

private:
    QDBusConnection m_bus;
    bool m_holdsName = false;
    std::function<void()> m_onActivate;
};

}  // namespace harrowfen
