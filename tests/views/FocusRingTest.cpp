// Keyboard focus shows on the prominent buttons: a ring in the focus colour
// around the fill, in both appearances.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include "views/kit/Theme.h"

namespace harrowfen::theme {
namespace {

class FocusRingTest : public ::testing::TestWithParam<Appearance> {
protected:
    void SetUp() override { applyLook(GetParam(), true); }
    void TearDown() override { applyLook(Appearance::light, true); }
};

// How many pixels of the image have the colour `c` (within a small margin).
int pixelsOf(const QImage& image, const QColor& c) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 30)
                ++count;
        }
    }
    return count;
}

TEST_P(FocusRingTest, AFocusedProminentButtonShowsItsRing) {
    for (ColorRole tint : {ColorRole::accent, ColorRole::red}) {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* other = new QPushButton(QStringLiteral("Other"));
        auto* button = new QPushButton(QStringLiteral("Select all safe items"));
        styleButton(button, ButtonStyle::prominent, tint, true);
        row->addWidget(other);
        row->addWidget(button);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage unfocused = button->grab().toImage();

        button->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = button->grab().toImage();
        // The ring runs around the button: at least its perimeter in pixels.
        const int perimeter = 2 * (button->width() + button->height());
        EXPECT_GE(pixelsOf(focused, focusRing()) - pixelsOf(unfocused, focusRing()), perimeter)
            << static_cast<int>(tint);
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, FocusRingTest, ::testing::Values(Appearance::light, Appearance::dark));

}  // namespace
}  // namespace harrowfen::theme
