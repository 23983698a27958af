/*
 * Tests which update controller makeUpdateController builds for a bundle. A controller comes back
 * in every case, but a FeedUpdateController only when the run is from a bundle whose feed address
 * is https and whose public key has the expected length; only that one can check. A controller
 * built with updating turned off cannot check even for a complete bundle.
 */
#include "app/UpdateControllers.h"

#include <gtest/gtest.h>

#include "app/FeedUpdateController.h"

namespace harrowfen {
namespace {

// A delegate that agrees to install on quit, needed only to build controllers.
struct NoDelegate : UpdaterDelegate {
    bool updateWillInstallOnQuit(const UpdateDescription&, std::function<void()>) override { return true; }
};

// Thirty-two bytes of 0x07 in base64: a key of the length the feed controller takes.
const std::string kKey = QByteArray(32, '\x07').toBase64().toStdString();

// Fills in a bundle at a fixed location with a fixed version; only the feed, the key and whether
// it runs from the bundle vary.
platform::MainBundle bundleWith(std::optional<std::string> feed, std::optional<std::string> key,
                                bool runsFromBundle = true) {
    platform::MainBundle bundle;
    bundle.executable = "/opt/Harrowfen.app/bin/Harrowfen";
    bundle.location = "/opt/Harrowfen.app";
    bundle.runsFromBundle = runsFromBundle;
    bundle.info.shortVersion = "1.0";
    bundle.info.buildVersion = "100";
    bundle.info.updateFeed = std::move(feed);
    bundle.info.updatePublicKey = std::move(key);
    return bundle;
}

TEST(UpdateControllers, TheFeedControllerOnlyWithAUsableFeedAndKey) {
    NoDelegate delegate;
    struct Case {
        const char* name;
        platform::MainBundle bundle;
        bool feedController;
    } cases[] = {
        {"feed and key", bundleWith("https://example.org/feed.json", kKey), true},
        {"no keys", bundleWith(std::nullopt, std::nullopt), false},
        {"no public key", bundleWith("https://example.org/feed.json", std::nullopt), false},
        {"key of the wrong length", bundleWith("https://example.org/feed.json", "AAAA"), false},
        {"plain http feed", bundleWith("http://example.org/feed.json", kKey), false},
        {"not a feed address", bundleWith("feed.json", kKey), false},
        {"not in a bundle", bundleWith("https://example.org/feed.json", kKey, false), false},
    };
    for (const auto& c : cases) {
        const auto controller = makeUpdateController(true, delegate, nullptr, c.bundle);
        ASSERT_TRUE(controller) << c.name;
        EXPECT_EQ(dynamic_cast<FeedUpdateController*>(controller.get()) != nullptr, c.feedController) << c.name;
        // Only the feed controller can check.
        EXPECT_EQ(controller->canCheck(), c.feedController) << c.name;
    }
    // Made but not started: it never checks.
    EXPECT_FALSE(makeUpdateController(false, delegate, nullptr, cases[0].bundle)->canCheck());
}

}  // namespace
}  // namespace harrowfen
