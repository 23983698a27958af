/*
 * Exercises UpdateWindow through its pages and buttons, with a window made for version 1.0 in each
 * test. Offers come with a callback that the tests count: true for an install, false for a
 * decline. A decline comes from closing, postponing, or a newer offer. Buttons are found by
 * visible label, and saveShot() writes a picture of each page.
 */
#include "views/window/UpdateWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace harrowfen {
namespace {

// Saves the window as it looks now, for looking at.
void saveShot(UpdateWindow& window, const QString& name) {
    // HARROWFEN_SCREENSHOTS is a string literal from the build; mkpath makes the folder and any
    // parents.
    const QString folder = QStringLiteral(HARROWFEN_SCREENSHOTS "/update");
    QDir().mkpath(folder);
    window.grab().save(folder + "/" + name + ".png");
}

// Only visible buttons match; the first one with that text is returned, or nullptr.
QPushButton* buttonLabelled(UpdateWindow& window, const QString& text) {
    for (auto* button : window.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == text) return button;
    }
    return nullptr;
}

class UpdateWindowTest : public ::testing::Test {
protected:
    UpdateWindow window{QStringLiteral("1.0")};
};

TEST_F(UpdateWindowTest, InstallingAnOfferedUpdateAnswersTrueOnce) {
    int installs = 0;
    int declines = 0;
    // The notes carry markup and an ampersand to show they are kept as typed, not rendered.
    window.showFound("9.9", "Faster scans.\n<b>Not bold</b> & plain.",
                     [&](bool install) { ++(install ? installs : declines); });
    saveShot(window, "found");
    const auto* notes = window.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->toPlainText(), "Faster scans.\n<b>Not bold</b> & plain.");
    // Every label must be plain text, so no offer text is read as markup.
    for (const auto* label : window.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);

    QPushButton* install = buttonLabelled(window, "Install Update");
    ASSERT_TRUE(install);
    install->click();
    // 1'500'000 of 3'000'000 bytes, half downloaded.
    window.showDownloading(1'500'000, 3'000'000);
    saveShot(window, "downloading");
    // Closing after the install does not call the callback again, so installs stays 1 and declines
    // 0.
    window.close();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(declines, 0);
    EXPECT_EQ(window.page(), UpdateWindow::Page::downloading);
}

TEST_F(UpdateWindowTest, ClosingOrPostponingAnOfferDeclinesIt) {
    int declines = 0;
    window.showFound("9.9", "", [&](bool install) { declines += install ? 0 : 1; });
    EXPECT_FALSE(window.findChild<QPlainTextEdit*>()->isVisible());  // no notes, no box
    window.close();
    EXPECT_EQ(declines, 1);

    window.showFound("9.9", "", [&](bool install) { declines += install ? 0 : 1; });
    buttonLabelled(window, "Remind Me Later")->click();
    EXPECT_EQ(declines, 2);
    EXPECT_FALSE(window.isVisible());

    // A new offer while one is open declines the open one.
    window.showFound("9.9", "", [&](bool install) { declines += install ? 0 : 1; });
    // The open offer's callback gets false before the new offer replaces it.
    window.showFound("9.10", "", [](bool) {});
    EXPECT_EQ(declines, 3);
}

TEST_F(UpdateWindowTest, TheOtherPages) {
    window.showChecking();
    saveShot(window, "checking");
    EXPECT_EQ(window.page(), UpdateWindow::Page::checking);
    window.showUpToDate("1.0");
    saveShot(window, "up-to-date");
    EXPECT_TRUE(buttonLabelled(window, "OK"));
    window.showError("The update server took too long.");
    saveShot(window, "error");
    window.closeDialogs();
    EXPECT_FALSE(window.isVisible());
}

// Placed low on the screen (a window manager may put it anywhere), the
// window stays on the screen, its frame included, when a page with release
// notes makes it taller.
TEST_F(UpdateWindowTest, AGrowingPageStaysOnTheScreen) {
    window.showChecking();
    QApplication::processEvents();
    const QRect available = window.screen()->availableGeometry();
    // Puts the bottom of the frame 4 pixels above the bottom of the available area, 20 pixels in
    // from the left.
    window.move(available.left() + 20, available.bottom() - window.frameGeometry().height() - 4);
    QApplication::processEvents();
    ASSERT_TRUE(available.contains(window.frameGeometry()));
    // Thirty lines of notes make this page much taller than the checking page.
    window.showFound("9.9", QStringLiteral("A line of the release notes.\n").repeated(30), [](bool) {});
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().bottom() << " below " << available.bottom();
    window.close();
}

}  // namespace
}  // namespace harrowfen
