// The tray icon reads on dark and on light panels alike.

#include <gtest/gtest.h>

#include <QPainter>

#include "views/kit/Theme.h"
#include "views/window/TrayIcon.h"

namespace harrowfen {
namespace {

// How many pixels of the icon, laid on a panel of `panel` colour, stand out
// from the panel at 3:1 or more.
int standingOut(const QImage& icon, const QColor& panel) {
    QImage onPanel(icon.size(), QImage::Format_RGB32);
    onPanel.fill(panel);
    QPainter painter(&onPanel);
    QImage plain = icon;
    plain.setDevicePixelRatio(1.0);
    painter.drawImage(0, 0, plain);
    painter.end();
    int count = 0;
    for (int y = 0; y < onPanel.height(); ++y) {
        for (int x = 0; x < onPanel.width(); ++x) {
            if (theme::contrastRatio(QColor(onPanel.pixel(x, y)), panel) >= theme::minimumGraphicContrast) ++count;
        }
    }
    return count;
}

TEST(TrayIcon, ReadsOnDarkMidAndLightPanels) {
    for (const char* symbol : {"internaldrive", "exclamationmark.triangle.fill"}) {
        for (double scale : {1.0, 2.0}) {
            const QImage icon = trayIconImage(symbol, 22, scale);
            ASSERT_EQ(icon.width(), static_cast<int>(22 * scale));
            // A glyph stroke of the 22-pixel icon covers some 60 pixels; at
            // least that many stand out on every panel.
            const int needed = static_cast<int>(60 * scale * scale);
            for (const QColor& panel : {QColor(0, 0, 0), QColor(40, 40, 44), QColor(128, 128, 128),
                                        QColor(220, 220, 224), QColor(255, 255, 255), QColor(30, 80, 160)}) {
                EXPECT_GE(standingOut(icon, panel), needed)
                    << symbol << " at " << scale << "x on " << panel.name().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace harrowfen
