/*
 * Checks how the app bundle is found from the executable's path and how typed values are read from
 * its Info.plist. describeMainBundle reports whether the app runs from a bundle, where it lives
 * and what Info.plist holds, reading that file only inside a bundle. mainBundle() describes the
 * running test itself.
 */
#include "platform/MainBundle.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace harrowfen::platform {
namespace {

using testing::TempFolder;

TEST(MainBundle, RecognisesTheBundleLayout) {
    struct Case {
        const char* executable;
        std::optional<std::string> bundle;
    } cases[] = {
        {"/opt/Harrowfen.app/bin/Harrowfen", "/opt/Harrowfen.app"},
        {"/a b/Marrowby.app/bin/Harrowfen", "/a b/Marrowby.app"},
        {"/opt/Harrowfen/bin/Harrowfen", std::nullopt},
        {"/opt/Harrowfen.app/Harrowfen", std::nullopt},
        {"/opt/Harrowfen.app/bin/harrowfen", std::nullopt},
        {"/opt/Harrowfen.app/bin/Other", std::nullopt},
        {"/.app/bin/Harrowfen", std::nullopt},
        {"Harrowfen.app/bin/Harrowfen", std::nullopt},
        {"", std::nullopt},
    };
    // The bundle's base name may differ or hold spaces, but the path must be absolute and have the
    // form name.app/bin/Harrowfen, with that exact case-sensitive executable name and a non-empty
    // name before ".app".
    for (const auto& c : cases) EXPECT_EQ(bundleOfExecutable(c.executable), c.bundle) << c.executable;
}

TEST(MainBundle, ReadsTypedValuesOfTheInformationDictionary) {
    TempFolder temp;
    // Values whose plist type differs from the expected one are dropped: an integer build version
    // and an empty array for the public key.
    temp.writeFile("X.app/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>CFBundleShortVersionString</key><string>1.4</string>
	<key>CFBundleVersion</key><integer>140</integer>
	<key>HarrowfenUpdateFeedURL</key><string>https://example.org/feed.json</string>
	<key>HarrowfenUpdatePublicKey</key><array/>
</dict>
</plist>
)");
    const auto main = describeMainBundle(temp / "X.app/bin/Harrowfen");
    EXPECT_TRUE(main.runsFromBundle);
    EXPECT_EQ(main.location, temp / "X.app");
    EXPECT_EQ(main.info.shortVersion, "1.4");
    EXPECT_EQ(main.info.buildVersion, std::nullopt);  // a number where a text belongs
    EXPECT_EQ(main.info.updateFeed, "https://example.org/feed.json");
    EXPECT_EQ(main.info.updatePublicKey, std::nullopt);
}

TEST(MainBundle, OutsideABundleTheLocationIsTheExecutablesFolderAndNothingIsRead) {
    TempFolder temp;
    temp.writeFile("plain/Info.plist",
                   "<plist><dict><key>CFBundleShortVersionString</key><string>1</string></dict></plist>");
    // Outside a bundle, the location is the executable's own folder and the Info.plist found there
    // is ignored.
    const auto main = describeMainBundle(temp / "plain/Harrowfen");
    EXPECT_FALSE(main.runsFromBundle);
    EXPECT_EQ(main.location, temp / "plain");
    EXPECT_FALSE(main.info.shortVersion);
}

TEST(MainBundle, AMissingOrBrokenInfoPlistLeavesEverythingAbsent) {
    TempFolder temp;
    // Truncated XML, which must parse to nothing rather than to partial values.
    temp.writeFile("Broken.app/Info.plist", "<plist><dict><key>");
    for (const char* name : {"Missing.app", "Broken.app"}) {
        const auto main = describeMainBundle(temp / (std::string(name) + "/bin/Harrowfen"));
        // Whether the app runs from a bundle depends only on the path layout, not on whether
        // Info.plist exists or parses.
        EXPECT_TRUE(main.runsFromBundle);
        EXPECT_FALSE(main.info.shortVersion || main.info.buildVersion || main.info.updateFeed ||
                     main.info.updatePublicKey)
            << name;
    }
}

TEST(MainBundle, TheRunningTestIsNotInABundle) {
    EXPECT_FALSE(mainBundle().executable.empty());
    // The test binary does not sit under a .app/bin folder.
    EXPECT_FALSE(mainBundle().runsFromBundle);
}

}  // namespace
}  // namespace harrowfen::platform
