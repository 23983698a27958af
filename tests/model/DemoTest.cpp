/*
 * Checks the fixed demo catalogue that Demo::items builds from a given moment, and the
 * command-line switch that turns demo mode on. The kExpected table lists the sixteen items in the
 * exact order the map yields when it is walked through allDiskCategories, so the field test can
 * step one shared index through both. The totals test adds up sizes per category and over the safe
 * items. The date test calls Demo::items twice, one second apart, to show that only the two dates
 * move with the moment given.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "model/Demo.h"

using namespace harrowfen;

namespace {

// One row of the expected catalogue. A null createdBy marks an item whose creator text only has to
// start with the download prefix, as the loop below checks.
struct Expected {
    DiskCategory category;
    const char* id;
    const char* name;
    std::int64_t size;
    const char* kind;
    Safety safety;
    const char* icon;
    const char* createdBy;  // checked where it is fixed
};

// One-letter aliases keep the table rows short; the tests also compare each item's category
// against them.
constexpr auto R = DiskCategory::rebuildable;
constexpr auto D = DiskCategory::duplicates;
constexpr auto I = DiskCategory::installers;
constexpr auto L = DiskCategory::large;

// Rows are grouped by category in allDiskCategories order and, within a category, sorted by size
// from largest to smallest, which the totals test also requires of Demo::items.
const Expected kExpected[] = {
    {R, "iOS 18.2 Simulator Runtime", "iOS 18.2 Simulator Runtime", 8'500'000'000, "Simulator runtime", Safety::caution,
     "cpu", "Xcode \u203a Settings \u203a Components."},
    {R, "Library/Developer/CoreSimulator/Devices/4C0D", "iPhone 16 Pro (iOS 18.2)", 5'200'000'000, "Simulator device",
     Safety::safe, "iphone.gen3", "Xcode / Simulator.app."},
    {R, "Library/Developer/Xcode/DerivedData/Weather-abcd", "Weather", 3'900'000'000, "Xcode build cache", Safety::safe,
     "hammer", "Xcode, every time you build or index a project."},
    {R, "Projects/storefront/node_modules", "storefront/node_modules", 2'700'000'000, "node_modules", Safety::safe,
     "shippingbox", "npm / yarn / pnpm install."},
    {R, ".gradle/caches", "Gradle cache", 2'400'000'000, "Gradle cache", Safety::safe, "cube",
     "Gradle (Android Studio)."},
    {R, "Library/Developer/Xcode/iOS DeviceSupport/17.5", "17.5 (21F90)", 1'900'000'000, "Device debug symbols",
     Safety::safe, "iphone", "Xcode, when you connected a device."},
    {R, ".Trash", "Trash", 1'600'000'000, "Deleted files", Safety::safe, "trash", "You."},
    {R, "Library/Caches/Homebrew", "Homebrew", 1'100'000'000, "App cache", Safety::safe, "internaldrive", "Homebrew."},
    {D, "Desktop/Product Demo.mov", "Product Demo.mov", 2'300'000'000, "Duplicate video", Safety::safe, "film",
     "A second export saved to the Desktop."},
    {D, "Downloads/dataset (1).zip", "dataset (1).zip", 900'000'000, "Duplicate archive", Safety::safe, "doc.zipper",
     "Downloaded twice."},
    {I, "Downloads/Xcode_16.2.xip", "Xcode_16.2.xip", 3'100'000'000, "Xcode archive", Safety::safe, "shippingbox",
     nullptr},
    {I, "Downloads/ubuntu-24.04-arm64.iso", "ubuntu-24.04-arm64.iso", 2'800'000'000, "Disc image", Safety::caution,
     "opticaldisc", nullptr},
    {I, "Downloads/Docker.dmg", "Docker.dmg", 600'000'000, "Disk image installer", Safety::safe, "opticaldiscdrive",
     nullptr},
    {L, "VMs/Windows11.vhdx", "Windows11.vhdx", 22'000'000'000, "Virtual machine disk", Safety::risky, "pc",
     "Saved by you or an app into ~/VMs."},
    {L, "Movies/Conference talk.mov", "Conference talk.mov", 6'400'000'000, "Video", Safety::caution, "film",
     "Saved by you into ~/Movies."},
    {L, "Models/llama-3-8b.Q4.gguf", "llama-3-8b.Q4.gguf", 4'700'000'000, "AI model / binary blob", Safety::caution,
     "brain", nullptr},
};

// Sums the size field over a list, starting from a 64-bit zero so that totals such as
// 27,300,000,000 do not overflow an int.
std::int64_t total(const std::vector<CleanItem>& items) {
    return std::accumulate(items.begin(), items.end(), std::int64_t{0},
                           [](std::int64_t sum, const CleanItem& item) { return sum + item.size; });
}

}  // namespace

// The switch counts only when one argument equals the text exactly. A different case, a value
// suffix, a single dash or a trailing space each leave demo mode off, while the switch's position
// among other flags does not matter.
TEST(Demo, SwitchIsTheExactWholeArgument) {
    EXPECT_TRUE(Demo::enabledFor({"/opt/Harrowfen.app/bin/Harrowfen", "--demo"}));
    EXPECT_TRUE(Demo::enabledFor({"Harrowfen", "--scan", "--memory", "--demo"}));
    EXPECT_FALSE(Demo::enabledFor({"Harrowfen"}));
    EXPECT_FALSE(Demo::enabledFor({"Harrowfen", "--Demo"}));
    EXPECT_FALSE(Demo::enabledFor({"Harrowfen", "--demo=1"}));
    EXPECT_FALSE(Demo::enabledFor({"Harrowfen", "-demo"}));
    EXPECT_FALSE(Demo::enabledFor({"Harrowfen", "--demo "}));
}

TEST(Demo, SixteenItemsInListOrderWithTheirFields) {
    const TimePoint now = std::chrono::system_clock::now();
    const auto map = Demo::items(now);
    // Four keys, one per category; map.at below throws if a category is missing instead of reading
    // past the map.
    ASSERT_EQ(map.size(), 4u);
    std::size_t index = 0;
    for (DiskCategory category : allDiskCategories) {
        for (const CleanItem& item : map.at(category)) {
            // Guards the table index before it is read, so a catalogue with more than sixteen
            // items fails here instead of indexing past kExpected.
            ASSERT_LT(index, std::size(kExpected));
            const Expected& e = kExpected[index++];
            // Tags every failure below with the item's id, since all sixteen items run the same
            // checks.
            SCOPED_TRACE(e.id);
            EXPECT_EQ(item.category, e.category);
            EXPECT_EQ(item.id, e.id);
            EXPECT_EQ(item.name, e.name);
            EXPECT_EQ(item.size, e.size);
            EXPECT_EQ(item.kind, e.kind);
            EXPECT_EQ(item.safety, e.safety);
            EXPECT_EQ(item.icon, e.icon);
            // A prefix test: rfind from position 0 returns 0 only when createdBy begins with the
            // text.
            if (e.createdBy)
                EXPECT_EQ(item.createdBy, e.createdBy);
            else
                EXPECT_EQ(item.createdBy.rfind("Downloaded from ", 0), 0u);
            EXPECT_FALSE(item.whatItIs.empty());
            EXPECT_FALSE(item.lossIfDeleted.empty());
            if (category == R && index == 1) {
                EXPECT_EQ(item.url, std::nullopt);
                EXPECT_EQ(item.action, CleanAction::emptyTrash());
            } else {
                EXPECT_EQ(item.url, "/Users/demo/" + item.id);
                EXPECT_EQ(item.action, CleanAction::trash(*item.url));
            }
            // Only duplicates carry a group id and the path of the copy that is kept; every other
            // category must leave both empty.
            const bool duplicate = category == D;
            EXPECT_EQ(item.groupID.has_value(), duplicate);
            EXPECT_EQ(item.keeperPath.has_value(), duplicate);
        }
    }
    // Together with the bound check inside the loop, this proves the catalogue has exactly as many
    // items as the table.
    EXPECT_EQ(index, std::size(kExpected));

    const auto& dups = map.at(D);
    // Each duplicate points at its own group and at a keeper path outside the folder that holds
    // the duplicate, and its loss text names that keeper.
    EXPECT_EQ(dups[0].groupID, "g1");
    EXPECT_EQ(dups[0].keeperPath, "/Users/demo/Movies/Product Demo.mov");
    EXPECT_EQ(dups[0].lossIfDeleted, "Nothing \u2014 an identical copy stays at ~/Movies/Product Demo.mov.");
    EXPECT_EQ(dups[1].groupID, "g2");
    EXPECT_EQ(dups[1].keeperPath, "/Users/demo/Downloads/dataset.zip");
    EXPECT_EQ(map.at(R)[3].lossIfDeleted, "Run `npm install` again before the project runs.");
    EXPECT_EQ(map.at(I)[0].whatItIs,
              "A signed archive of Xcode. Looks like the installer for Xcode, which is already installed.");
    EXPECT_EQ(map.at(R)[6].whatItIs, "Files already moved to the Trash. They still use disk space until it's emptied.");
}

TEST(Demo, TotalsAndSafeSum) {
    // A default TimePoint is enough here because sizes and safety do not depend on the moment.
    const auto map = Demo::items(TimePoint{});
    EXPECT_EQ(map.at(R).size(), 8u);
    EXPECT_EQ(map.at(D).size(), 2u);
    EXPECT_EQ(map.at(I).size(), 3u);
    EXPECT_EQ(map.at(L).size(), 3u);
    // Sum of the eight rebuildable rows: 8.5 + 5.2 + 3.9 + 2.7 + 2.4 + 1.9 + 1.6 + 1.1 = 27.3 GB.
    EXPECT_EQ(total(map.at(R)), 27'300'000'000);
    EXPECT_EQ(total(map.at(D)), 3'200'000'000);
    EXPECT_EQ(total(map.at(I)), 6'500'000'000);
    EXPECT_EQ(total(map.at(L)), 33'100'000'000);
    std::int64_t all = 0, safe = 0;
    for (const auto& [category, list] : map) {
        // Every category list is ordered by size, largest first; equal neighbours are allowed.
        for (std::size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i - 1].size, list[i].size);
        for (const auto& item : list) {
            all += item.size;
            if (item.safety == Safety::safe) safe += item.size;
        }
    }
    EXPECT_EQ(all, 70'100'000'000);
    // Safe total: the rebuildable 27.3 GB minus the 8.5 GB caution item gives 18.8. Adding both
    // duplicates (3.2) and the two safe installers (3.1 + 0.6) gives 25.7. No large item is safe.
    EXPECT_EQ(safe, 25'700'000'000);
}

TEST(Demo, DatesFollowTheMomentOfTheRequest) {
    const TimePoint now = std::chrono::system_clock::now();
    const auto first = Demo::items(now);
    const auto later = Demo::items(now + std::chrono::seconds(1));
    // Converts a day count to seconds in 64-bit arithmetic.
    const auto days = [](int n) { return std::chrono::seconds(std::int64_t(n) * 86'400); };
    for (DiskCategory category : allDiskCategories) {
        const auto& a = first.at(category);
        const auto& b = later.at(category);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Dereferencing both dates means every item is expected to carry a modified and a
            // last-opened date.
            EXPECT_EQ(*b[i].modified - *a[i].modified, std::chrono::seconds(1));
            EXPECT_EQ(*b[i].lastOpened - *a[i].lastOpened, std::chrono::seconds(1));
            // Copies the later item and puts back the earlier dates. If the two then compare
            // equal, the moment moved only the dates and no other field.
            CleanItem shifted = b[i];
            shifted.modified = a[i].modified;
            shifted.lastOpened = a[i].lastOpened;
            EXPECT_EQ(shifted, a[i]);
        }
    }
    // Ages in days for a sample of items: the modified and last-opened dates lie that many whole
    // days before the moment given.
    struct Age {
        const char* name;
        int modified, opened;
    };
    for (const Age& age : {Age{"Conference talk.mov", 400, 800}, Age{"llama-3-8b.Q4.gguf", 120, 240},
                           Age{"Windows11.vhdx", 300, 600}, Age{"Docker.dmg", 30, 60}, Age{"Trash", 30, 60}}) {
        bool found = false;
        for (const auto& [category, list] : first)
            for (const auto& item : list)
                if (item.name == age.name) {
                    found = true;
                    EXPECT_EQ(item.modified, now - days(age.modified)) << age.name;
                    EXPECT_EQ(item.lastOpened, now - days(age.opened)) << age.name;
                }
        // Fails when the catalogue no longer holds an item with the listed name, so a renamed item
        // is not silently skipped.
        EXPECT_TRUE(found) << age.name;
    }
}
