/*
 * Tests which bundle settings let an update controller start checking, and that the program's own
 * updater stays idle when it is not running from a bundle. makeUpdateController always returns a
 * controller, and canCheck shows whether it was started. It starts only when asked to and when
 * given an https feed, a base64 public key of the right length, a bundle the program runs from,
 * and a cache folder.
 */
#include "update/UpdateControllers.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "update/Updater.h"

namespace harrowfen {
namespace {

// Accepts each install-on-quit request by returning true, so the tests never depend on a reply
// from a user.
struct NoDelegate : UpdaterDelegate {
    bool updateWillInstallOnQuit(const UpdateDescription&, std::function<void()>) override { return true; }
};

// 32 bytes in base64; the "AAAA" case decodes to just 3 bytes and is refused for its length.
const std::string kKey = QByteArray(32, '\x07').toBase64().toStdString();

// A started controller tidies the bundle's folder: the bundle lies in a folder of the test's own.
const testing::TempFolder kApps;

// Fills in only the fields the controller reads, with the bundle placed inside kApps.
platform::MainBundle bundleWith(std::optional<std::string> feed, std::optional<std::string> key,
                                bool runsFromBundle = true) {
    platform::MainBundle bundle;
    bundle.location = kApps / "Harrowfen.app";
    bundle.executable = bundle.location + "/bin/Harrowfen";
    bundle.runsFromBundle = runsFromBundle;
    bundle.info.shortVersion = "1.0";
    bundle.info.buildVersion = "100";
    bundle.info.updateFeed = std::move(feed);
    bundle.info.updatePublicKey = std::move(key);
    return bundle;
}

TEST(UpdateControllers, StartedOnlyWithAUsableFeedAndKey) {
    NoDelegate delegate;
    struct Case {
        const char* name;
        platform::MainBundle bundle;
        bool started;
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
        // The cache path need not exist for canCheck to be true; only an empty path is refused
        // below.
        const auto controller = makeUpdateController(true, delegate, nullptr, c.bundle, "/nonexistent/cache");
        ASSERT_TRUE(controller) << c.name;
        EXPECT_EQ(controller->canCheck(), c.started) << c.name;
    }
    // Without a cache folder, nothing can be downloaded.
    EXPECT_FALSE(makeUpdateController(true, delegate, nullptr, cases[0].bundle, "")->canCheck());
    // Made but not started: it never checks.
    EXPECT_FALSE(makeUpdateController(false, delegate, nullptr, cases[0].bundle, "/nonexistent/cache")->canCheck());
}

TEST(UpdateControllers, TheProgramsUpdaterOutsideABundleNeverChecks) {
    // A home of "/nonexistent" gives a context whose bundle the updater treats as not running
    // updates, and whose version reads as "development".
    const platform::SystemContext context = platform::SystemContext::forHome("/nonexistent");
    Updater updater(programUpdateControllers(context, nullptr, nullptr), true);
    ASSERT_TRUE(updater.controller());
    EXPECT_FALSE(updater.canCheck());
    EXPECT_FALSE(Updater::runsUpdates(context.bundle));
    EXPECT_EQ(Updater::version(context.bundle), "development");
}

}  // namespace
}  // namespace harrowfen
