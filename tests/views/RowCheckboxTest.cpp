// The one click rule of a list row's checkbox: the press arms, the release
// on the same box toggles; a disabled box takes its clicks and toggles
// nothing.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QStandardItemModel>
#include <vector>

#include "views/kit/RowCheckbox.h"

namespace harrowfen {
namespace {

using Mouse = RowCheckbox::Mouse;

// One mouse event fed to the checkbox: its type, its position, the model row of the index passed
// with it, and the button, which defaults to the left one on row 0.
struct Step {
    QEvent::Type type;
    QPoint at;
    int row = 0;
    Qt::MouseButton button = Qt::LeftButton;
};

// `name` becomes the test's name suffix, `enabled` is passed with every step, and `expected` holds
// one result per step, in order.
struct RuleCase {
    const char* name;
    bool enabled;
    std::vector<Step> steps;
    std::vector<Mouse> expected;
};

// The three points are placed around the box: its centre, 2 pixels up and left of its top-left
// corner (which clickAtTheEdge expects still to count), and 60 pixels right of its centre (which
// the slid cases expect to be outside).
const QRect box = RowCheckbox::box(12, 20);
const QPoint onBox = box.center();
const QPoint nearBox = box.topLeft() - QPoint(2, 2);  // within the box's reach
const QPoint offBox = box.center() + QPoint(60, 0);

class RowCheckboxRule : public ::testing::TestWithParam<RuleCase> {};

// One RowCheckbox receives every step in order, so a press can arm it for a later release; the
// whole sequence of results is compared at once.
TEST_P(RowCheckboxRule, ToggleOnlyOnAReleaseThatFollowsAPressOnTheSameBox) {
    // Two rows, so the index of row 1 in pressedOnAnotherRow is valid.
    QStandardItemModel model(2, 1);
    RowCheckbox checkbox;
    std::vector<Mouse> got;
    for (const Step& step : GetParam().steps) {
        // A release is built with no buttons held, as after the button goes up; presses and double
        // clicks hold the step's button.
        QMouseEvent event(step.type, step.at, step.at, step.button,
                          step.type == QEvent::MouseButtonRelease ? Qt::NoButton : step.button, Qt::NoModifier);
        got.push_back(checkbox.mouse(&event, box, model.index(step.row, 0), GetParam().enabled));
    }
    EXPECT_EQ(got, GetParam().expected);
}

// slidOn shows that a release on the box without a press on it is only taken; pressedOnAnotherRow
// that a press on row 1 does not arm row 0; doubleClickTogglesOnce that the double-click event and
// the release after it toggle nothing; rightButton that only the left button is handled.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowCheckboxRule,
    ::testing::Values(RuleCase{"click",
                               true,
                               {{QEvent::MouseButtonPress, onBox}, {QEvent::MouseButtonRelease, onBox}},
                               {Mouse::taken, Mouse::toggled}},
                      RuleCase{"clickAtTheEdge",
                               true,
                               {{QEvent::MouseButtonPress, nearBox}, {QEvent::MouseButtonRelease, nearBox}},
                               {Mouse::taken, Mouse::toggled}},
                      RuleCase{"slidOff",
                               true,
                               {{QEvent::MouseButtonPress, onBox}, {QEvent::MouseButtonRelease, offBox}},
                               {Mouse::taken, Mouse::outside}},
                      RuleCase{"slidOn",
                               true,
                               {{QEvent::MouseButtonPress, offBox}, {QEvent::MouseButtonRelease, onBox}},
                               {Mouse::outside, Mouse::taken}},
                      RuleCase{"pressedOnAnotherRow",
                               true,
                               {{QEvent::MouseButtonPress, onBox, 1}, {QEvent::MouseButtonRelease, onBox, 0}},
                               {Mouse::taken, Mouse::taken}},
                      RuleCase{"doubleClickTogglesOnce",
                               true,
                               {{QEvent::MouseButtonPress, onBox},
                                {QEvent::MouseButtonRelease, onBox},
                                {QEvent::MouseButtonDblClick, onBox},
                                {QEvent::MouseButtonRelease, onBox}},
                               {Mouse::taken, Mouse::toggled, Mouse::taken, Mouse::taken}},
                      RuleCase{"rightButton",
                               true,
                               {{QEvent::MouseButtonPress, onBox, 0, Qt::RightButton},
                                {QEvent::MouseButtonRelease, onBox, 0, Qt::RightButton}},
                               {Mouse::outside, Mouse::outside}},
                      RuleCase{"disabled",
                               false,
                               {{QEvent::MouseButtonPress, onBox}, {QEvent::MouseButtonRelease, onBox}},
                               {Mouse::taken, Mouse::taken}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harrowfen
