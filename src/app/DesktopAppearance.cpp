/*
 * Keeps the program's light or dark look in step with the desktop. Three triggers lead to
 * follow(): the portal's schemeChanged signal through setPortalScheme, an ApplicationPaletteChange
 * on the application, and a ThemeChange, which is deferred by a zero-interval single-shot timer so
 * a burst of per-window events gives one follow. follow asks wanted(), which prefers a portal
 * scheme that states a preference and otherwise probes the platform theme's palette. m_applying is
 * set while this class changes the palette itself, so the filter ignores the events those changes
 * cause.
 */
#include "app/DesktopAppearance.h"

#include <QApplication>
#include <QEvent>

namespace harrowfen {

DesktopAppearance::DesktopAppearance(QDBusConnection bus, bool fixedFont, QObject* parent)
    : QObject(parent), m_portal(std::move(bus)), m_fixedFont(fixedFont) {
    m_followSoon.setSingleShot(true);
    m_followSoon.setInterval(0);
    connect(&m_followSoon, &QTimer::timeout, this, &DesktopAppearance::follow);
    connect(&m_portal, &PortalAppearance::schemeChanged, this, &DesktopAppearance::setPortalScheme);
    qApp->installEventFilter(this);
}

DesktopAppearance::~DesktopAppearance() {
    // qApp can already be null when this object is destroyed after the application.
    if (qApp) qApp->removeEventFilter(this);
}

std::optional<theme::Appearance> DesktopAppearance::fromPortalScheme(unsigned scheme) {
    switch (PortalAppearance::fromValue(scheme)) {
        case PortalAppearance::Scheme::dark:
            return theme::Appearance::dark;
        case PortalAppearance::Scheme::light:
            return theme::Appearance::light;
        case PortalAppearance::Scheme::noPreference:
            break;
    }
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
    // The platform's appearance is found by setting an empty palette for a moment and then putting
    // ours back. m_applying stays set throughout, so both palette changes pass the filter
    // unnoticed.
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
    // The palette counts as ours only if it equals one of the two theme palettes exactly.
    return current == theme::palette(theme::Appearance::light) || current == theme::palette(theme::Appearance::dark);
}

void DesktopAppearance::follow() {
    const theme::Appearance appearance = wanted();
    // No change is made when our palette is in use and already matches the wanted appearance.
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

}  // namespace harrowfen
