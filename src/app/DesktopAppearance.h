#pragma once
// The program's look follows the desktop's light or dark appearance, also
// when it changes while the program runs. The desktop's wish comes from the
// desktop portal's colour scheme (PortalAppearance) and, where the portal has
// no preference or is absent, from the palette of the platform's theme. A
// change (the portal's, the platform's theme-change event, or a palette set
// from outside, as a desktop's platform theme does) applies the look again,
// which restyles every screen.

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <optional>

#include "desktop/PortalAppearance.h"
#include "views/kit/Theme.h"

namespace harrowfen {

class DesktopAppearance : public QObject {
    Q_OBJECT

public:
    // Watches `bus` (the session bus; a bus that is not connected leaves the
    // platform's palette as the only source). `fixedFont` as in applyLook.
    explicit DesktopAppearance(QDBusConnection bus, bool fixedFont = false, QObject* parent = nullptr);
    ~DesktopAppearance() override;

    // The appearance the desktop asks for now.
    theme::Appearance wanted() const;
    // Applies the look of `wanted()` when it is not the look in use.
    void follow();

    // The portal's colour-scheme value (absent: no portal, or it could not be
    // read); follows it at once.
    void setPortalScheme(std::optional<unsigned> scheme);
    // 1 is dark, 2 is light; 0 and unknown values state no preference.
    static std::optional<theme::Appearance> fromPortalScheme(unsigned scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    theme::Appearance platformAppearance() const;
    bool paletteIsOurs() const;

    PortalAppearance m_portal;
    bool m_fixedFont;
    std::optional<unsigned> m_portalScheme;
    bool m_applying = false;
    QTimer m_followSoon;
};

}  // namespace harrowfen
