// A switch of the desktop's colour scheme while the window is open, made as
// the program follows it (DesktopAppearance): every text of the window, its
// labels and the rows of its lists, reads at 4.5:1 against the pixels painted
// behind it, on the screen shown during the switch and on the screens visited
// after it, both ways; and the screen shown during the switch is, pixel for
// pixel, the screen a window built in the new look shows. Measured on the
// window's picture, not on its palettes.
//
// HARROWFEN_LOOK_PICTURES=FOLDER keeps the pictures.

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

QString nameOf(const Route& route) {
    switch (route.kind) {
        case Route::Kind::memory:
            return QStringLiteral("memory");
        case Route::Kind::disk:
            return QString::fromUtf8(rawValue(route.category).data(),
                                     static_cast<int>(rawValue(route.category).size()));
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

    void keep(const QImage& picture, const QString& name) const {
        const QString folder = qEnvironmentVariable("HARROWFEN_LOOK_PICTURES");
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(QString(name).replace(QLatin1Char(' '), '-') + ".png"));
    }

    // Every text of the window now reads; `when` names the moment in
    // messages. Returns how many texts of list rows were read.
    int expectReadable(const QString& when) {
        settle();
        const QImage picture = window->grab().toImage();
        keep(picture, when);
        int rows = 0;
        for (const testing::TextReading& reading : testing::readShownTexts(window.get(), picture)) {
            if (reading.text.what.contains(QStringLiteral(" row "))) ++rows;
            if (reading.contrast.ratio < theme::minimumTextContrast)
                ADD_FAILURE() << when.toStdString() << ": " << testing::describe(reading).toStdString();
        }
        return rows;
    }

    // How many pixels the window's picture differs in from that of a window
    // built afresh in the look in use, on the same screen at the same size.
    int differsFromFresh(const QString& when) {
        settle();
        testing::DemoWindow fresh;
        fresh.open(*window->route());
        fresh.window->resize(window->size());
        fresh.settle();
        const QImage now = window->grab().toImage();
        const QImage built = fresh.window->grab().toImage();
        QApplication::setActiveWindow(window.get());
        if (now.size() != built.size()) return now.width() * now.height();
        int count = 0;
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x) count += now.pixel(x, y) != built.pixel(x, y) ? 1 : 0;
        }
        if (count > 0) keep(built, when + QStringLiteral(" built afresh"));
        return count;
    }

private:
    QPalette m_saved = QApplication::palette();
};

TEST_F(LiveLookTest, EveryScreenFollowsThePortalsSwitchWhileShownAndAfter) {
    DesktopAppearance desktop(QDBusConnection(QStringLiteral("harrowfen-test-no-bus")), true);
    desktop.setPortalScheme(2u);
    // Both kinds of screen built once before any switch.
    open(Route::memory());
    show(Route::disk(DiskCategory::rebuildable));
    ASSERT_GT(expectReadable(QStringLiteral("light at start")), 0);

    struct Switch {
        Appearance to;
        Route shown;               // during the switch
        std::vector<Route> after;  // visited after it
    };
    const std::vector<Switch> switches = {
        // A category list shown; then another category (the same screen) and Memory.
        {Appearance::dark, Route::disk(DiskCategory::rebuildable), {Route::disk(DiskCategory::large), Route::memory()}},
        {Appearance::light, Route::memory(), {Route::disk(DiskCategory::rebuildable)}},
        {Appearance::dark, Route::memory(), {Route::disk(DiskCategory::duplicates)}},
        {Appearance::light,
         Route::disk(DiskCategory::duplicates),
         {Route::disk(DiskCategory::installers), Route::memory()}},
    };
    for (const Switch& step : switches) {
        show(step.shown);
        desktop.setPortalScheme(step.to == Appearance::dark ? 1u : 2u);
        ASSERT_EQ(theme::currentAppearance(), step.to);
        const QString to = step.to == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QString shown = to + QStringLiteral(" with ") + nameOf(step.shown) + QStringLiteral(" shown");
        EXPECT_GT(expectReadable(shown), 0);
        EXPECT_EQ(differsFromFresh(shown), 0)
            << shown.toStdString() << ": pixels unlike a window built " << to.toStdString();
        for (const Route& route : step.after) {
            show(route);
            EXPECT_GT(expectReadable(to + QStringLiteral(", then ") + nameOf(route)), 0);
        }
    }
}

}  // namespace
}  // namespace harrowfen
