/*
 * Follows the desktop portal's colour-scheme setting. Given a connected bus, the constructor
 * subscribes to the portal's SettingChanged signal and then reads the current value
 * asynchronously. Both the read reply and the matching change signals pass the raw value through
 * schemeOf and emit schemeChanged, which carries nullopt when the value is not a number. fromValue
 * maps the portal's numbers to the scheme enum. Without a bus nothing is watched or read, and no
 * signal ever comes.
 */
#include "desktop/PortalAppearance.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "desktop/Log.h"

namespace harrowfen {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants.
std::optional<unsigned> schemeOf(QVariant value) {
    // Unwraps at most three nested QDBusVariants; a plain value passes through untouched.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const unsigned scheme = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    return scheme;
}

}  // namespace

PortalAppearance::PortalAppearance(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {
    if (!m_bus.isConnected()) return;
    // The bus finds the slot's argument types by their names, and Qt knows a
    // type's name only once the type was registered: unregistered, the
    // variant of the signal's (ssv) leaves the watch unconnected.
    qRegisterMetaType<QDBusVariant>();
    if (!m_bus.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                       SLOT(portalSettingChanged(QString, QString, QDBusVariant))))
        qCWarning(logDesktop) << "cannot watch the desktop portal's settings";
    // Subscribing before reading means that a change arriving between the two is not missed.
    readPortal();
}

// Any value other than 1 or 2, such as 0, means no preference.
PortalAppearance::Scheme PortalAppearance::fromValue(unsigned value) {
    if (value == 1) return Scheme::dark;
    if (value == 2) return Scheme::light;
    return Scheme::noPreference;
}

void PortalAppearance::readPortal() {
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, QStringLiteral("Read"));
    read << appearanceGroup << schemeKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        // A failed read emits nothing, so the scheme stays unknown until a change signal arrives.
        if (reply.isError()) {
            qCDebug(logDesktop) << "no colour scheme from the desktop portal:" << reply.error().message();
            return;
        }
        emit schemeChanged(schemeOf(reply.value()));
    });
}

void PortalAppearance::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // SettingChanged fires for every portal setting; only the appearance colour-scheme key is
    // passed on.
    if (group != appearanceGroup || key != schemeKey) return;
    emit schemeChanged(schemeOf(value.variant()));
}

}  // namespace harrowfen
