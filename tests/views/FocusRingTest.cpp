// Keyboard focus shows on the prominent buttons: a ring in the focus colour
// around the fill, in both appearances; on check boxes, text fields and the
// picker: a ring in the accent colour around the control.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QWidget>
#include <optional>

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

// How many more pixels of `ring` `control` shows once Tab brought the focus
// to it from `other`; none when it did not take the focus.
std::optional<int> ringPixelsGained(QWidget* other, QWidget* control, const QColor& ring) {
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage unfocused = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (!control->hasFocus()) return std::nullopt;
    return pixelsOf(control->grab().toImage(), ring) - pixelsOf(unfocused, ring);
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
        const std::optional<int> gained = ringPixelsGained(other, button, focusRing());
        ASSERT_TRUE(gained);
        // The ring runs around the button: at least its perimeter in pixels.
        const int perimeter = 2 * (button->width() + button->height());
        EXPECT_GE(*gained, perimeter) << static_cast<int>(tint);
    }
}

TEST_P(FocusRingTest, FocusedStandardControlsShowTheAccentRing) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* other = new QPushButton(QStringLiteral("Other"));
    auto* box = new QCheckBox(QStringLiteral("Only my processes"));
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Find process"));
    auto* picker = new QComboBox;
    picker->addItems({QStringLiteral("100 MB"), QStringLiteral("200 MB")});
    for (QWidget* w : std::initializer_list<QWidget*>{other, box, field, picker}) row->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    window.setAttribute(Qt::WA_KeyboardFocusChange);  // as after Tab

    QStyleOptionButton option;
    option.initFrom(box);
    const int indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).width();
    const std::pair<QWidget*, int> controls[] = {{box, 4 * indicator},
                                                 {field, 2 * (field->width() + field->height())},
                                                 {picker, 2 * (picker->width() + picker->height())}};
    for (const auto& [control, perimeter] : controls) {
        const std::optional<int> gained = ringPixelsGained(other, control, color(ColorRole::accent));
        ASSERT_TRUE(gained) << control->metaObject()->className();
        EXPECT_GE(*gained, perimeter) << control->metaObject()->className();
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, FocusRingTest, ::testing::Values(Appearance::light, Appearance::dark));

}  // namespace
}  // namespace harrowfen::theme
