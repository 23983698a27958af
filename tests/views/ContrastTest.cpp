// Every text and every indicator of the screens against what it is drawn on,
// in both appearances, from the theme's own colours: text at least 4.5:1,
// symbols, bars, dots and focus rings at least 3:1 (WCAG AA). The standard
// controls (check boxes, the search field, the picker) are measured as they
// are painted: the outline that shows where a control is, against the pixels
// around it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "state/AppState.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/DemoWindow.h"
#include "views/ViewFixture.h"
#include "views/disk/CategoryView.h"
#include "views/kit/Route.h"
#include "views/kit/Theme.h"
#include "views/window/SettingsView.h"

namespace harrowfen::theme {
namespace {

using Paint = std::function<QColor(Appearance)>;

Paint role(ColorRole r) {
    return [r](Appearance a) { return color(r, a); };
}
// A translucent colour over an opaque ground.
Paint layered(ColorRole top, double opacity, Paint ground) {
    return [=](Appearance a) { return over(withOpacity(color(top, a), opacity), ground(a)); };
}
Paint layered(ColorRole top, Paint ground) { return layered(top, 1.0, std::move(ground)); }

struct Surface {
    std::string name;
    Paint paint;
};

// Where text and symbols stand: the window (lists, inspectors, screens), cards
// and the menu-bar panel's rows, the bars (status strip, clean and quit bars,
// sidebar), the toast, and the rows of both lists, striped and selected.
std::vector<Surface> surfaces() {
    const Paint window = role(ColorRole::window);
    const Paint panel = role(ColorRole::groupedPanel);
    const Paint bar = role(ColorRole::bar);
    return {
        {"window", window},
        {"card", panel},
        {"bar", bar},
        {"toast", layered(ColorRole::bar, 0.94, window)},
        {"striped row on window", layered(ColorRole::alternateRow, window)},
        {"striped row on card", layered(ColorRole::alternateRow, panel)},
        {"selected row on window", layered(ColorRole::selection, window)},
        {"selected row on card", layered(ColorRole::selection, panel)},
        {"selected sidebar row", layered(ColorRole::selection, bar)},
    };
}

const std::vector<ColorRole> hues = {ColorRole::blue,  ColorRole::purple, ColorRole::teal, ColorRole::pink,
                                     ColorRole::green, ColorRole::orange, ColorRole::red,  ColorRole::gray};

const char* appearanceName(Appearance a) { return a == Appearance::dark ? "dark" : "light"; }

void expectContrast(const std::string& what, const QColor& foreground, const QColor& background, double minimum,
                    Appearance a) {
    const QColor fg = over(foreground, background);
    const double ratio = contrastRatio(fg, background);
    EXPECT_GE(ratio, minimum) << appearanceName(a) << ": " << what << " " << fg.name().toStdString() << " on "
                              << background.name().toStdString() << " is " << ratio << ":1";
}

TEST(Contrast, RatioFollowsTheDefinition) {
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
    EXPECT_EQ(over(QColor(0, 0, 0, 0), QColor(10, 20, 30)), QColor(10, 20, 30));
}

TEST(Contrast, EveryTextRoleReadsOnEverySurface) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        for (const Surface& surface : surfaces()) {
            const QColor ground = surface.paint(a);
            for (ColorRole r : {ColorRole::primary, ColorRole::secondary, ColorRole::tertiary})
                expectContrast("grey " + std::to_string(static_cast<int>(r)) + " on " + surface.name, textColor(r, a),
                               ground, minimumTextContrast, a);
            for (ColorRole hue : hues) {
                const std::string name = "hue " + std::to_string(static_cast<int>(hue));
                expectContrast(name + " text on " + surface.name, textColor(hue, a), ground, minimumTextContrast, a);
                // Safety badges (0.13) and kind capsules (0.12): the hue's
                // text on its own tint.
                const QColor capsule = layered(hue, 0.13, surface.paint)(a);
                expectContrast(name + " text on its capsule on " + surface.name, textColor(hue, a), capsule,
                               minimumTextContrast, a);
            }
        }
    }
}

TEST(Contrast, IndicatorsStandOutFromTheirGround) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        for (const Surface& surface : surfaces()) {
            const QColor ground = surface.paint(a);
            // Rings, bars, dots, status symbols, sidebar symbols, checkboxes.
            for (ColorRole hue : hues)
                expectContrast("hue " + std::to_string(static_cast<int>(hue)) + " fill on " + surface.name,
                               color(hue, a), ground, minimumGraphicContrast, a);
            expectContrast("accent on " + surface.name, color(ColorRole::accent, a), ground, minimumGraphicContrast, a);
            expectContrast("lock symbol on " + surface.name, color(ColorRole::tertiary, a), ground,
                           minimumGraphicContrast, a);
            expectContrast("empty checkbox on " + surface.name, withOpacity(color(ColorRole::secondary, a), 0.8),
                           ground, minimumGraphicContrast, a);
            expectContrast("focus ring on " + surface.name, focusRing(a), ground, minimumGraphicContrast, a);
            // Check boxes, text fields and pickers: their outline, and their
            // focus ring in the accent (above).
            expectContrast("control outline on " + surface.name, color(ColorRole::outline, a), ground,
                           minimumGraphicContrast, a);
        }
        // A category's symbol on its tinted tile on a card.
        for (ColorRole hue : {ColorRole::blue, ColorRole::purple, ColorRole::teal, ColorRole::pink})
            expectContrast("category symbol on its tile", color(hue, a),
                           layered(hue, 0.14, role(ColorRole::groupedPanel))(a), minimumGraphicContrast, a);
    }
}

TEST(Contrast, FilledControlsCarryReadableTitles) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        const QColor white = color(ColorRole::onAccent, a);
        // Prominent buttons (Scan, Select all safe items, Clean, Quit, Open
        // Harrowfen) and the low-disk banner: white on the deepened fill,
        // also while hovered and pressed; the focus ring shows against both
        // the fill and the window.
        for (ColorRole tint : {ColorRole::accent, ColorRole::red}) {
            const QColor fill = fillBehind(color(tint, a), white);
            expectContrast("title on filled button", white, fill, minimumTextContrast, a);
            expectContrast("title on hovered button", white, fill.darker(106), minimumTextContrast, a);
            expectContrast("focus ring on the fill", focusRing(a), fill, minimumGraphicContrast, a);
            expectContrast("banner text on its gradient", white, fill.lighter(112), minimumTextContrast, a);
        }
        // "Find space now": a red title on a white button, on the banner.
        expectContrast("red title on white", textOn(color(ColorRole::red, a), white), white, minimumTextContrast, a);
        expectContrast("focus ring on the banner", focusRing(a), fillBehind(color(ColorRole::red, a), white),
                       minimumGraphicContrast, a);
    }
}

TEST(Contrast, ThePaletteReads) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        const QPalette p = palette(a);
        const std::vector<std::pair<QPalette::ColorRole, QPalette::ColorRole>> pairs = {
            {QPalette::WindowText, QPalette::Window},         {QPalette::Text, QPalette::Base},
            {QPalette::Text, QPalette::AlternateBase},        {QPalette::ButtonText, QPalette::Button},
            {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
            {QPalette::PlaceholderText, QPalette::Base},      {QPalette::Link, QPalette::Base},
        };
        for (const auto& [fg, bg] : pairs)
            expectContrast("palette " + std::to_string(fg) + " on " + std::to_string(bg), p.color(fg), p.color(bg),
                           minimumTextContrast, a);
    }
}

// ---- the standard controls, as painted

// How far a control's outline stands out from what lies around it: on each
// side, at the middle, the pixel of the outline band (the control's two outer
// pixels) that differs most from the window 2 pixels outside; the weakest
// side counts. `outer` is the control's rectangle in `image`.
double outlineContrast(const QImage& image, const QRect& outer) {
    struct Side {
        QPoint outside;
        QPoint edge;
        QPoint inward;
    };
    const QPoint middle = outer.center();
    const Side sides[] = {
        {{outer.left() - 2, middle.y()}, {outer.left(), middle.y()}, {1, 0}},
        {{outer.right() + 2, middle.y()}, {outer.right(), middle.y()}, {-1, 0}},
        {{middle.x(), outer.top() - 2}, {middle.x(), outer.top()}, {0, 1}},
        {{middle.x(), outer.bottom() + 2}, {middle.x(), outer.bottom()}, {0, -1}},
    };
    double weakest = 21.0;
    for (const Side& side : sides) {
        const QColor around = image.pixelColor(side.outside);
        double strongest = 1.0;
        for (int depth = 0; depth < 2; ++depth)
            strongest = std::max(strongest, contrastRatio(image.pixelColor(side.edge + depth * side.inward), around));
        weakest = std::min(weakest, strongest);
    }
    return weakest;
}

// The painted outline of a control: for a check box its indicator square,
// for other controls the widget itself.
QRect outlineRect(QWidget* control, QWidget* window) {
    QRect local = control->rect();
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        local = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    }
    return QRect(control->mapTo(window, local.topLeft()), local.size());
}

class StandardControlContrast : public ::testing::TestWithParam<Appearance> {
protected:
    void SetUp() override { applyLook(GetParam(), true); }
    void TearDown() override { applyLook(Appearance::light, true); }

    // The outline of `control` in `window` reads at 3:1, unfocused (unless
    // `ringOnly`: a control that its title or symbol shows, as a push button)
    // and, when `focusable`, focused from the keyboard (the focus ring).
    void expectOutlineReads(const std::string& what, QWidget* control, QWidget* window, bool focusable = true,
                            bool ringOnly = false) {
        ASSERT_TRUE(control) << what;
        QApplication::processEvents();
        const QRect outer = outlineRect(control, window);
        if (!ringOnly) {
            const double plain = outlineContrast(window->grab().toImage(), outer);
            EXPECT_GE(plain, minimumGraphicContrast)
                << appearanceName(GetParam()) << ": " << what << " outline is " << plain << ":1";
        }
        if (!focusable) return;
        // As after Tab: the window shows keyboard focus.
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus()) << what;
        const double focused = outlineContrast(window->grab().toImage(), outer);
        EXPECT_GE(focused, minimumGraphicContrast)
            << appearanceName(GetParam()) << ": " << what << " focus ring is " << focused << ":1";
        control->clearFocus();
    }
};

// The Settings window: its switches, on and off, and the threshold picker.
TEST_P(StandardControlContrast, SettingsWindowControls) {
    testing::ViewFixture fixture;
    AppState& state = fixture.make();
    Updater updater{testing::fakeUpdateControllers(), true};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* settings = new SettingsView(state, updater, {true, QStringLiteral("1.3.0"), QString()});
    layout->addWidget(settings);
    window.resize(560, 420);
    window.show();
    QApplication::setActiveWindow(&window);
    auto* off = settings->findChild<QCheckBox*>(QStringLiteral("automaticDownloadsToggle"));
    auto* on = settings->findChild<QCheckBox*>(QStringLiteral("alertsToggle"));
    ASSERT_TRUE(off && on);
    off->setChecked(false);
    on->setChecked(true);
    expectOutlineReads("unchecked check box", off, &window);
    expectOutlineReads("checked check box", on, &window);
    expectOutlineReads("threshold picker", settings->findChild<QComboBox*>(QStringLiteral("thresholdPicker")), &window);
}

// The main window: the toolbar's search field and the Memory screen's
// "Only my processes" switch.
TEST_P(StandardControlContrast, SearchFieldAndSwitch) {
    testing::DemoWindow demo;
    MainView& window = demo.open(Route::memory());
    expectOutlineReads("search field", window.findChild<QLineEdit*>(QStringLiteral("search")), &window);
    auto* onlyMine = window.findChild<QCheckBox*>(QStringLiteral("onlyMineSwitch"));
    ASSERT_TRUE(onlyMine);
    expectOutlineReads("switch, off", onlyMine, &window);
    onlyMine->setChecked(true);
    demo.settle();
    expectOutlineReads("switch, on", onlyMine, &window);
}

// Standard push buttons: the inspector's "Show in Folder", the toolbar's
// Rescan and its inspector toggle. Their titles tell them; their focus ring
// reads.
TEST_P(StandardControlContrast, StandardButtonsFocusRing) {
    testing::DemoWindow demo;
    MainView& window = demo.open(Route::disk(DiskCategory::rebuildable));
    for (const CleanItem& item : demo.fixture.state->items(DiskCategory::rebuildable)) {
        if (!item.url) continue;
        window.findChild<CategoryView*>(QStringLiteral("category"))->focusItem(item.id);
        break;
    }
    demo.settle();
    QApplication::setActiveWindow(&window);
    expectOutlineReads("Show in Folder", window.findChild<QPushButton*>(QStringLiteral("revealButton")), &window, true,
                       true);
    expectOutlineReads("Rescan", window.findChild<QPushButton*>(QStringLiteral("scan")), &window, true, true);
    expectOutlineReads("inspector toggle", window.findChild<QToolButton*>(QStringLiteral("inspectorToggle")), &window,
                       true, true);
}

INSTANTIATE_TEST_SUITE_P(Appearances, StandardControlContrast, ::testing::Values(Appearance::light, Appearance::dark),
                         [](const ::testing::TestParamInfo<Appearance>& info) {
                             return std::string(appearanceName(info.param));
                         });

}  // namespace
}  // namespace harrowfen::theme
