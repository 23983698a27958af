#pragma once
// One Harrowfen per user session: the first start takes a well-known name on
// the session bus; a later start finds the name taken, makes sure its holder
// is a running Harrowfen (it must answer Identify with the process id the bus
// knows for it, and that process must run this program: the same executable
// file, or one installed at its path before it was replaced there that holds
// this program's very bytes), asks it to bring its main window forward, and
// ends. Any other holder (a program that took the name, one that does not
// answer, an older version still running after an update) does not stop this
// start: it runs, and says why on standard error. Without a session bus every
// start runs on its own.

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
    // How long a later start waits for each answer of the holder.
    static constexpr int callTimeoutMs = 2000;

    enum class Outcome {
        first,      // this run holds the name, or runs beside a holder that is no Harrowfen (or there is no bus): go on
        activated,  // the running program was asked to come forward: end
    };

    // `version`: this program's display version, told to a later start.
    explicit SingleInstance(QDBusConnection bus, QString version = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the name, or asks its holder to come forward.
    Outcome claim();
    // Why this start runs although the name is taken; empty otherwise.
    const QString& notice() const { return m_notice; }
    // Called when a later start asks this run to come forward.
    void setOnActivate(std::function<void()> onActivate) { m_onActivate = std::move(onActivate); }

public slots:
    Q_SCRIPTABLE void Activate();
    // Who holds the name: this process's id, and the version in `version`.
    Q_SCRIPTABLE qint64 Identify(QString& version);

private:
    enum class Holder {
        harrowfen,         // runs this program
        other,             // another program, or no answer that names its process
        replacedByAnother  // runs a file since replaced at this program's path, with other bytes
    };
    Holder holder();

    QDBusConnection m_bus;
    QString m_version;
    bool m_holdsName = false;
    QString m_notice;
    std::function<void()> m_onActivate;
};

}  // namespace harrowfen
