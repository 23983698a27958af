#pragma once
// The desktop's light or dark wish as the desktop portal states it: its
// colour-scheme setting ("org.freedesktop.appearance", "color-scheme": 1
// prefers dark, 2 prefers light, 0 no preference), read once at start and
// followed through the portal's SettingChanged signal. Every call is
// asynchronous. What the wish does to the program's look is up to its owner.

#include <QDBusConnection>
#include <QObject>
#include <optional>

class QDBusVariant;

namespace harrowfen {

class PortalAppearance : public QObject {
    Q_OBJECT

public:
    enum class Scheme { noPreference, dark, light };

    // Watches `bus` (the session bus); a bus that is not connected never
    // reports.
    explicit PortalAppearance(QDBusConnection bus, QObject* parent = nullptr);

    // 1 is dark, 2 is light; 0 and unknown values state no preference.
    static Scheme fromValue(unsigned value);

signals:
    // The portal's value (absent: it could not be read), at start and at
    // each change.
    void schemeChanged(std::optional<unsigned> value);

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readPortal();

    QDBusConnection m_bus;
};

}  // namespace harrowfen
