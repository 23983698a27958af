// A change between light and dark while the program runs restyles what was
// styled before it: labels, prominent buttons and every kept styling.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "views/kit/LookChanges.h"
#include "views/kit/Theme.h"

namespace harrowfen::theme {
namespace {

class LookChangeTest : public ::testing::Test {
protected:
    void TearDown() override { applyLook(Appearance::light, true); }
};

TEST_F(LookChangeTest, StyledLabelsAndButtonsFollowTheAppearance) {
    QLabel label;
    styleLabel(&label, TextRole::caption, ColorRole::secondary);
    QPushButton button;
    styleButton(&button, ButtonStyle::prominent, ColorRole::accent, true);
    const QString lightSheet = button.styleSheet();
    EXPECT_EQ(label.palette().color(QPalette::WindowText), color(ColorRole::secondary, Appearance::light));

    applyLook(Appearance::dark, true);
    EXPECT_EQ(currentAppearance(), Appearance::dark);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), color(ColorRole::secondary, Appearance::dark));
    EXPECT_NE(button.styleSheet(), lightSheet);
    EXPECT_TRUE(button.styleSheet().contains(focusRing(Appearance::dark).name(QColor::HexArgb)));

    applyLook(Appearance::light, true);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), color(ColorRole::secondary, Appearance::light));
    EXPECT_EQ(button.styleSheet(), lightSheet);
}

TEST_F(LookChangeTest, ALaterStylingOfTheSameWidgetReplacesTheEarlierOne) {
    // The clean bar restyles its review line orange or red as the selection
    // changes; after a look change it keeps the colour it was given last.
    QLabel label;
    styleLabel(&label, TextRole::caption, ColorRole::orange);
    styleLabel(&label, TextRole::caption, ColorRole::red);
    int runs = 0;
    keepStyled(&label, "extra", [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    applyLook(Appearance::dark, true);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), textColor(ColorRole::red, Appearance::dark));
    EXPECT_EQ(runs, 2);
}

TEST_F(LookChangeTest, AStylingEndsWithItsWidget) {
    int runs = 0;
    {
        QLabel label;
        keepStyled(&label, "count", [&runs] { ++runs; });
    }
    applyLook(Appearance::dark, true);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace harrowfen::theme
