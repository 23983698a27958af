// Where the tray's panel opens: the host's point in device pixels maps to
// points on its screen, and the panel stays inside the available area of the
// nearest screen, at a scale factor of 1 and of 2.
#include "views/window/PanelPlacement.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ParamName.h"

namespace harrowfen {
namespace {

using Screen = PanelPlacement::Screen;

// 1920 x 1200 pixels with a 32-pixel top bar, at 1x and at 2x (960 x 600 points).
const std::vector<Screen> oneScreenAt1x = {{{0, 0, 1920, 1200}, {0, 32, 1920, 1168}, 1.0}};
const std::vector<Screen> oneScreenAt2x = {{{0, 0, 960, 600}, {0, 16, 960, 584}, 2.0}};
// A 1x screen of 1920 x 1080 with a 2x one of the same pixels on its right
// (960 x 540 points, from 1920 on).
const std::vector<Screen> mixed = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0},
                                   {{1920, 0, 960, 540}, {1920, 0, 960, 540}, 2.0}};

struct Click {
    const char* what;
    const std::vector<Screen>* screens;
    QPoint device;
    QPoint inPoints;
    QPoint panelAt;  // a 300 x 400 panel
};

class PanelPlacementTest : public ::testing::TestWithParam<Click> {};

TEST_P(PanelPlacementTest, TheClickMapsToPointsAndThePanelStaysOnItsScreen) {
    const Click& click = GetParam();
    const QPoint at = PanelPlacement::fromDevicePixels(click.device, *click.screens);
    EXPECT_EQ(at, click.inPoints);
    const QPoint topLeft = PanelPlacement::topLeft(at, QSize(300, 400), *click.screens);
    EXPECT_EQ(topLeft, click.panelAt);
}

const Click kClicks[] = {
    {"1x, top bar near 900", &oneScreenAt1x, {900, 30}, {900, 30}, {900, 32}},
    {"1x, bottom right corner", &oneScreenAt1x, {1850, 1180}, {1850, 1180}, {1620, 800}},
    {"2x, top bar near 900", &oneScreenAt2x, {900, 30}, {450, 15}, {450, 16}},
    {"2x, bottom right corner", &oneScreenAt2x, {1850, 1180}, {925, 590}, {660, 200}},
    {"2x, beyond every screen", &oneScreenAt2x, {5000, 5000}, {2500, 2500}, {660, 200}},
    {"mixed, on the 1x screen", &mixed, {1800, 10}, {1800, 10}, {1620, 10}},
    {"mixed, on the 2x screen", &mixed, {2880, 100}, {2400, 50}, {2400, 50}},
    {"mixed, 2x screen's corner", &mixed, {3830, 1070}, {2875, 535}, {2580, 140}},
};

INSTANTIATE_TEST_SUITE_P(Each, PanelPlacementTest, ::testing::ValuesIn(kClicks),
                         [](const ::testing::TestParamInfo<Click>& info) {
                             return testing::paramName(info.param.what);
                         });

TEST(PanelPlacement, WithoutScreensThePointStands) {
    EXPECT_EQ(PanelPlacement::fromDevicePixels({1850, 1180}, {}), QPoint(1850, 1180));
    EXPECT_EQ(PanelPlacement::topLeft({1850, 1180}, QSize(300, 400), {}), QPoint(1850, 1180));
}

TEST(PanelPlacement, APanelLargerThanTheAreaStartsAtItsTopLeft) {
    EXPECT_EQ(PanelPlacement::topLeft({500, 500}, QSize(1200, 800), oneScreenAt2x), QPoint(0, 16));
}

}  // namespace
}  // namespace harrowfen
