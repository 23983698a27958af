/*
 * Tests Updater's static readers of a bundle's Info.plist and of the settings store, and how an
 * Updater object mirrors the FakeUpdateController it gets from fakeUpdateControllers. Bundles are
 * built in a TempFolder as a folder holding Info.plist and bin/Harrowfen, then described by
 * platform::describeMainBundle from the executable's path. The controller tests push changes
 * through the fake, then read Updater's mirrored values and count its signals with countEmissions.
 */
#include "update/Updater.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "update/FakeUpdateController.h"

namespace harrowfen {
namespace {

using testing::FakeUpdateController;
using testing::TempFolder;

// Counts the emissions of one signal.
template <typename Signal>
std::shared_ptr<int> countEmissions(Updater& updater, Signal signal) {
    // The count is shared between the lambda and the caller, so it outlives this function; with
    // updater as context the connection ends when updater does.
    auto count = std::make_shared<int>(0);
    QObject::connect(&updater, signal, &updater, [count] { ++*count; });
    return count;
}

const std::string kPlistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const std::string kPlistTail = "</dict>\n</plist>\n";
// A text value under this key is the feed address the update checks rely on.
const std::string kFeedEntry = "<key>HarrowfenUpdateFeedURL</key><string>https://example.org/feed.json</string>\n";

// A folder `name` holding bin/Harrowfen and an Info.plist with `entries`.
platform::MainBundle bundleAt(const TempFolder& temp, const std::string& name, const std::string& entries) {
    // Example: name "B.app" writes B.app/Info.plist and B.app/bin/Harrowfen, and the bundle is
    // described from the path of the latter, which writeFile returns.
    temp.writeFile(name + "/Info.plist", kPlistHead + entries + kPlistTail);
    return platform::describeMainBundle(temp.writeFile(name + "/bin/Harrowfen", "#!"));
}

TEST(Updater, RunsUpdatesOnlyFromABundleWithAFeedAddress) {
    // All cases share one TempFolder, so each uses its own folder name and their plists never mix.
    TempFolder temp;
    struct Case {
        const char* name;
        std::string folder;
        std::string entries;
        bool expected;
    } cases[] = {
        {"bundle without the key", "A.app", "", false},
        {"bundle with the key", "B.app", kFeedEntry, true},
        {"plain folder with the key", "Plain", kFeedEntry, false},
        {"bundle whose key is not a text", "C.app", "<key>HarrowfenUpdateFeedURL</key><true/>\n", false},
    };
    // The case name is printed with a failure, so the table shows which case broke.
    for (const auto& c : cases) {
        EXPECT_EQ(Updater::runsUpdates(bundleAt(temp, c.folder, c.entries)), c.expected) << c.name;
    }
}

// Only a text CFBundleShortVersionString in a bundle gives a version; an integer value, no value
// or a plain folder give "development".
TEST(Updater, VersionIsTheShortVersionTextOrDevelopment) {
    TempFolder temp;
    struct Case {
        const char* name;
        std::string folder;
        std::string entries;
        const char* expected;
    } cases[] = {
        {"text", "A.app", "<key>CFBundleShortVersionString</key><string>2.1</string>\n", "2.1"},
        {"absent", "B.app", "", "development"},
        {"a number", "C.app", "<key>CFBundleShortVersionString</key><integer>2</integer>\n", "development"},
        {"plain folder", "Plain", "<key>CFBundleShortVersionString</key><string>2.1</string>\n", "development"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Updater::version(bundleAt(temp, c.folder, c.entries)), QString(c.expected)) << c.name;
    }
}

// Only a value read as false turns the check off: false, 0 and no; an absent key or a text with no
// truth value, such as maybe, leaves it on.
TEST(Updater, ChecksOnLaunchUnlessFalseIsStored) {
    TempFolder temp;
    struct Case {
        const char* name;
        const char* iniLine;  // null: the setting is absent
        bool expected;
    } cases[] = {
        {"absent", nullptr, true},
        {"true", "updates.checkOnLaunch=true", true},
        {"false", "updates.checkOnLaunch=false", false},
        {"a number", "updates.checkOnLaunch=0", false},
        {"another text", "updates.checkOnLaunch=no", false},
        {"no truth value", "updates.checkOnLaunch=maybe", true},
    };
    // The index gives every case its own ini file, so no setting carries over into the next case.
    int index = 0;
    for (const auto& c : cases) {
        const std::string file = temp.writeFile("settings" + std::to_string(index++) + ".ini",
                                                std::string("[General]\n") + (c.iniLine ? c.iniLine : "") + "\n");
        const auto settings = platform::QtSettingsStore::atFile(QString::fromStdString(file));
        EXPECT_EQ(Updater::checksOnLaunch(settings), c.expected) << c.name;
    }
    // Values as the program writes them: a bool, a truth value's text or number, or a text that is none.
    const std::string file = temp.writeFile("written.ini", "");
    auto settings = platform::QtSettingsStore::atFile(QString::fromStdString(file));
    settings.setValue(Updater::kCheckOnLaunchKey, false);
    EXPECT_FALSE(Updater::checksOnLaunch(settings));
    settings.setValue(Updater::kCheckOnLaunchKey, QStringLiteral("False"));
    EXPECT_FALSE(Updater::checksOnLaunch(settings));
    settings.setValue(Updater::kCheckOnLaunchKey, 0);
    EXPECT_FALSE(Updater::checksOnLaunch(settings));
    settings.setValue(Updater::kCheckOnLaunchKey, QStringLiteral("maybe"));
    EXPECT_TRUE(Updater::checksOnLaunch(settings));
}

TEST(Updater, StartsTheControllerAsToldAndMirrorsItsInitialState) {
    for (const bool start : {true, false}) {
        FakeUpdateController* controller = nullptr;
        // fakeUpdateControllers fills controller with the fake it hands to the Updater, which is
        // then started or not as start says.
        Updater updater(fakeUpdateControllers(&controller), start);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(updater.controller(), controller);
        EXPECT_EQ(controller->started(), start);
        // Before the controller reports anything, each mirrored value is false or empty.
        EXPECT_FALSE(updater.canCheck());
        EXPECT_FALSE(updater.lastChecked());
        EXPECT_FALSE(updater.readyVersion());
        EXPECT_FALSE(updater.installNow());
    }
}

TEST(Updater, ByDefaultTheUpdaterStartsOnlyWhenThisRunUpdates) {
    FakeUpdateController* controller = nullptr;
    // An executable under /opt/tools/bin with no Info.plist is not a bundle, so the constructor
    // taking a bundle leaves the controller unstarted.
    const platform::MainBundle bundle = platform::describeMainBundle("/opt/tools/bin/Harrowfen");
    Updater updater(fakeUpdateControllers(&controller), bundle);
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(Updater::runsUpdates(bundle));  // not in a bundle
    EXPECT_FALSE(controller->started());
}

TEST(Updater, ANoticeSetsTheReadyVersionAndASecondOneReplacesIt) {
    FakeUpdateController* controller = nullptr;
    Updater updater(fakeUpdateControllers(&controller), true);
    const auto readyChanged = countEmissions(updater, &Updater::readyVersionChanged);
    int installs21 = 0;
    int installs22 = 0;

    // Each notice carries a version and an install action; installNow hands back the action of the
    // latest notice.
    EXPECT_TRUE(controller->sendReadyNotice("2.1", [&] { ++installs21; }));
    EXPECT_EQ(updater.readyVersion(), QString("2.1"));
    ASSERT_TRUE(updater.installNow());
    updater.installNow()();
    EXPECT_EQ(installs21, 1);

    EXPECT_TRUE(controller->sendReadyNotice("2.2", [&] { ++installs22; }));
    EXPECT_EQ(updater.readyVersion(), QString("2.2"));
    // After the second notice only the 2.2 action runs: installs21 stays 1 and installs22 becomes
    // 1.
    updater.installNow()();
    EXPECT_EQ(installs21, 1);
    EXPECT_EQ(installs22, 1);
    EXPECT_EQ(*readyChanged, 2);
}

TEST(Updater, ACanCheckChangeAlsoRefreshesTheLastCheckDate) {
    FakeUpdateController* controller = nullptr;
    Updater updater(fakeUpdateControllers(&controller), true);
    const auto canCheckChanged = countEmissions(updater, &Updater::canCheckChanged);
    const auto lastCheckedChanged = countEmissions(updater, &Updater::lastCheckedChanged);
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QDateTime second = first.addSecs(3600);

    // The date is set on the fake without notifying Updater, so it can reach Updater only through
    // the canCheck change on the next line.
    controller->setLastCheckedQuietly(first);
    controller->changeCanCheck(true);
    EXPECT_TRUE(updater.canCheck());
    EXPECT_EQ(updater.lastChecked(), first);

    // A change of the date alone is passed on as well and leaves canCheck as it was.
    controller->changeLastChecked(second);
    EXPECT_EQ(updater.lastChecked(), second);
    EXPECT_TRUE(updater.canCheck());

    // Equal values change nothing and say nothing.
    controller->changeCanCheck(true);
    // canCheckChanged fired once, for the first change; lastCheckedChanged fired twice, once with
    // that canCheck change and once for the new date.
    EXPECT_EQ(*canCheckChanged, 1);
    EXPECT_EQ(*lastCheckedChanged, 2);
}

}  // namespace
}  // namespace harrowfen
