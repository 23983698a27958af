// A switch of the desktop's colour scheme while the window is open, made as
// the program follows it (DesktopAppearance): every text of the window, its
// labels and the rows of its lists, reads at 4.5:1 against the pixels painted
// behind it, on the screen shown during the switch and on the screens visited
// after it, both ways. Measured on the window's picture, not its palettes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include "app/DesktopAppearance.h"
#include "views/DemoWindow.h"
#include "views/ShownTexts.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

using theme::Appearance;

const char* nameOf(Appearance appearance) { return appearance == Appearance::dark ? "dark" : "light"; }

QString nameOf(const Route& route) {
    switch (route.kind) {
        case Route::Kind::memory:
            return QStringLiteral("memory");
        case Route::Kind::disk:
            return QString::fromUtf8(rawValue(route.category).data(), static_cast<int>(rawValue(route.category).size()));
        case Route::Kind::overview:
            break;
    }
    return QStringLiteral("overview");
}

class LiveLookTest : public ::testing::Test, protected testing::DemoWindow {
protected:
    void TearDown() override {
        window.reset();
        QApplication::setPalette(m_saved);
    }

    // Every text of the window now reads; `when` names the moment in messages.
    // Returns how many texts were read in list rows.
    int expectReadable(const QString& when) {
        settle();
        const QImage picture = window->grab().toImage();
        const QString folder = qEnvironmentVariable("HARROWFEN_LOOK_PICTURES");
        if (!folder.isEmpty()) picture.save(QDir(folder).filePath(QString(when).replace(QLatin1Char(' '), '-') + ".png"));
        int rows = 0;
        for (const testing::TextReading& reading : testing::readShownTexts(window.get(), picture)) {
            if (reading.text.what.contains(QStringLiteral(" row "))) ++rows;
            if (reading.contrast.ratio < theme::minimumTextContrast)
                ADD_FAILURE() << when.toStdString() << ": " << testing::describe(reading).toStdString();
        }
        return rows;
    }

private:
    QPalette m_saved = QApplication::palette();
};

TEST_F(LiveLookTest, EveryTextReadsAfterThePortalSwitchesWhileAScreenShows) {
    DesktopAppearance desktop(QDBusConnection(QStringLiteral("harrowfen-test-no-bus")), true);
    desktop.setPortalScheme(2u);
    open(Route::memory());
    show(Route::disk(DiskCategory::rebuildable));
    ASSERT_GT(expectReadable(QStringLiteral("light at start")), 0);

    struct Switch {
        Appearance to;
        Route shown;                // during the switch
        std::vector<Route> after;  // visited after it
    };
    const std::vector<Switch> switches = {
        // A category list shown; then another category (the same screen) and Memory.
        {Appearance::dark, Route::disk(DiskCategory::rebuildable),
         {Route::disk(DiskCategory::large), Route::memory()}},
        {Appearance::light, Route::memory(), {Route::disk(DiskCategory::rebuildable)}},
        {Appearance::dark, Route::memory(), {Route::disk(DiskCategory::duplicates)}},
        {Appearance::light, Route::disk(DiskCategory::duplicates),
         {Route::disk(DiskCategory::installers), Route::memory()}},
    };
    for (const Switch& step : switches) {
        show(step.shown);
        desktop.setPortalScheme(step.to == Appearance::dark ? 1u : 2u);
        ASSERT_EQ(theme::currentAppearance(), step.to);
        const QString to = QString::fromLatin1(nameOf(step.to));
        EXPECT_GT(expectReadable(to + QStringLiteral(" with ") + nameOf(step.shown) + QStringLiteral(" shown")), 0);
        for (const Route& route : step.after) {
            show(route);
            EXPECT_GT(expectReadable(to + QStringLiteral(", then ") + nameOf(route)), 0);
        }
    }
}

}  // namespace
}  // namespace harrowfen
