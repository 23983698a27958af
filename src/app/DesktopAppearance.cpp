#include "app/DesktopAppearance.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>

#include "app/Log.h"

namespace harrowfen {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants.
std::optional<unsigned> schemeOf(QVariant value) {
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const unsigned scheme = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    return scheme;
}

}  // namespace

DesktopAppearance::DesktopAppearance(QDBusConnection bus, bool fixedFont, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_fixedFont(fixedFont) {
    m_followSoon.setSingleShot(true);
    m_followSoon.setInterval(0);
    connect(&m_followSoon, &QTimer::timeout, this, &DesktopAppearance::follow);
    qApp->installEventFilter(this);
    if (!m_bus.isConnected()) return;
    // The bus finds the slot's argument types by their names, and Qt knows a
    // type's name only once the type was registered: unregistered, the
    // variant of the signal's (ssv) leaves the watch unconnected.
    qRegisterMetaType<QDBusVariant>();
    if (!m_bus.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                       SLOT(portalSettingChanged(QString, QString, QDBusVariant))))
        qCWarning(logApp) << "cannot watch the desktop portal's settings";
    readPortal();
}

DesktopAppearance::~DesktopAppearance() {
    if (qApp) qApp->removeEventFilter(this);
}

std::optional<theme::Appearance> DesktopAppearance::fromPortalScheme(unsigned scheme) {
    if (scheme == 1) return theme::Appearance::dark;
    if (scheme == 2) return theme::Appearance::light;
    return std::nullopt;
}

theme::Appearance DesktopAppearance::wanted() const {
    if (m_portalScheme) {
        if (const auto appearance = fromPortalScheme(*m_portalScheme)) return *appearance;
    }
    return platformAppearance();
}

theme::Appearance DesktopAppearance::platformAppearance() const {
    // The application palette is ours; the platform theme's own shows when an
    // empty palette is set, which takes every colour from the theme.
    if (!paletteIsOurs()) return theme::currentAppearance();
    const QPalette ours = QApplication::palette();
    auto* self = const_cast<DesktopAppearance*>(this);
    self->m_applying = true;
    QApplication::setPalette(QPalette());
    const theme::Appearance platform = theme::currentAppearance();
    QApplication::setPalette(ours);
    self->m_applying = false;
    return platform;
}

bool DesktopAppearance::paletteIsOurs() const {
    const QPalette current = QApplication::palette();
    return current == theme::palette(theme::Appearance::light) || current == theme::palette(theme::Appearance::dark);
}

void DesktopAppearance::follow() {
    const theme::Appearance appearance = wanted();
    if (paletteIsOurs() && theme::currentAppearance() == appearance) return;
    m_applying = true;
    theme::applyLook(appearance, m_fixedFont);
    m_applying = false;
}

void DesktopAppearance::setPortalScheme(std::optional<unsigned> scheme) {
    m_portalScheme = scheme;
    follow();
}

bool DesktopAppearance::eventFilter(QObject* watched, QEvent* event) {
    // A palette set from outside reaches the application object; a theme
    // change reaches every window, so it is followed once, on the next turn.
    if (!m_applying) {
        if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) follow();
        if (event->type() == QEvent::ThemeChange && !m_followSoon.isActive()) m_followSoon.start();
    }
    return QObject::eventFilter(watched, event);
}

void DesktopAppearance::readPortal() {
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, QStringLiteral("Read"));
    read << appearanceGroup << schemeKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        if (reply.isError()) {
            qCDebug(logApp) << "no colour scheme from the desktop portal:" << reply.error().message();
            return;
        }
        setPortalScheme(schemeOf(reply.value()));
    });
}

void DesktopAppearance::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != appearanceGroup || key != schemeKey) return;
    setPortalScheme(schemeOf(value.variant()));
}

}  // namespace harrowfen
