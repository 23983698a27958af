/*
 * Drives ToastWait over a store from ViewFixture with a nine-second wait and a clock that returns
 * the test's now. Each at() moves that clock and calls check(). A toast is therefore cleared by
 * the first check at or past nine seconds after it appeared on screen. The last test passes an
 * empty clock and a 30 ms wait and lets the event loop end it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "state/AppState.h"
#include "views/ViewFixture.h"
#include "views/window/ToastWait.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;

// The wait on a clock the test moves; check() stands in for the timer.
class ToastWaitTest : public ::testing::Test {
protected:
    // The wait starts on screen because no wait runs off screen, as the fourth test shows.
    void SetUp() override {
        state = &fixture.make();
        // The lambda captures this, so the clock reads the member now at each check.
        wait = std::make_unique<ToastWait>(*state, ToastWait::Timing{9s, [this] { return now; }});
        wait->setOnScreen(true);
    }
    void at(std::chrono::nanoseconds time) {
        now = time;
        wait->check();
    }
    std::optional<std::string> toast() const { return state->toast(); }

    testing::ViewFixture fixture;
    AppState* state = nullptr;
    std::chrono::nanoseconds now{0};
    std::unique_ptr<ToastWait> wait;
};

TEST_F(ToastWaitTest, ATextIsClearedNineSecondsAfterItAppears) {
    state->setToast("Cleaned 2 items");
    // 8999 ms still shows the text and 9 s clears it, so the end is inclusive.
    at(8999ms);
    EXPECT_EQ(toast(), "Cleaned 2 items");
    at(9s);
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(ToastWaitTest, AReplacingTextGetsItsOwnFullWait) {
    state->setToast("first");
    at(5s);
    state->setToast("second");
    // "second" appeared at 5 s, so it holds until 5 + 9 = 14 s.
    at(9s);
    EXPECT_EQ(toast(), "second");
    at(13999ms);
    EXPECT_EQ(toast(), "second");
    at(14s);
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(ToastWaitTest, AClosedToastsWaitClearsNothingFurther) {
    state->setToast("first");
    at(3s);
    state->setToast(std::nullopt);  // the close button
    EXPECT_EQ(wait->waitingFor(), std::nullopt);
    at(5s);
    state->setToast("second");
    at(9s);  // when the first text's wait would have ended
    EXPECT_EQ(toast(), "second");
    at(14s);
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(ToastWaitTest, LeavingTheScreenClearsTheShownTextAndATextSetMeanwhileWaitsForTheScreen) {
    state->setToast("shown");
    wait->setOnScreen(false);  // the window closed
    EXPECT_EQ(toast(), std::nullopt);

    state->setToast("while closed");
    at(60s);
    EXPECT_EQ(toast(), "while closed");  // no wait runs off screen
    // The wait starts when the screen returns at 60 s, so it ends at 69 s.
    wait->setOnScreen(true);
    at(68s);
    EXPECT_EQ(toast(), "while closed");
    at(69s);
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(ToastWaitTest, TheTimerEndsARealWait) {
    wait = std::make_unique<ToastWait>(*state, ToastWait::Timing{30ms, {}});
    wait->setOnScreen(true);
    state->setToast("soon gone");
    // processEventsUntil returns true once the condition holds, here when the real timer has
    // cleared the toast.
    EXPECT_TRUE(testing::processEventsUntil([this] { return !toast(); }));
}

}  // namespace
}  // namespace harrowfen
