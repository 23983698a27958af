// A clean must lose nothing the user did not choose. Each scenario builds a
// small home folder, scans it with the real store and scanner, changes the
// tree between the scan and the clean the way a user or another program
// might, cleans, and then checks: everything not chosen is unchanged, nothing
// outside the home folder changed, and every file sent to the Trash goes back
// to where it came from by its .trashinfo, leaving the tree as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "TreeSnapshot.h"
#include "platform/Trash.h"
#include "state/StateFakes.h"
#include "support/Tampering.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using namespace harrowfen::testing;
namespace fs = std::filesystem;

namespace {

// Allocated sizes that the scan lists: large files from 1 MB on, duplicates
// from 20 MB, build folders and known locations from 50 MB, the Trash above 10 MB.
constexpr std::int64_t kLarge = 1'100'000;
constexpr std::int64_t kDuplicate = 21'000'000;
constexpr std::int64_t kArtifact = 51'000'000;
constexpr std::int64_t kTrash = 11'000'000;

struct Places {
    TempFolder home;
    TempFolder outside;
    // The Trash folders exist, as in any home folder that has used them.
    Places() { home.makeFolder(".local/share/Trash/files"), home.makeFolder(".local/share/Trash/info"); }
    std::string trash() const { return home / ".local/share/Trash"; }
    // A file of its own content, listed as a large file.
    std::string large(const std::string& relative, char fill) const {
        return home.writeFile(relative, std::string(kLarge, fill));
    }
    // A JavaScript project whose node_modules is listed as a build folder.
    void project(const std::string& relative) const {
        home.writeFile(relative + "/package.json", "{}");
        home.writeFile(relative + "/node_modules/left-pad/index.js", "module.exports = 1;");
        home.allocateFile(relative + "/node_modules/blob.bin", kArtifact);
    }
};

struct Scenario {
    const char* name;
    std::function<void(Places&)> build;   // before the scan
    std::function<void(Places&)> change;  // between the scan and the clean
    std::vector<std::string> chosen;      // item ids below the home folder, or "trash"
    bool permanently = false;
    std::vector<std::string> goneForGood;  // below the home folder: deleted, not in the Trash
    std::string toast;                     // HOME stands for the home folder's path; kAnyToast: not checked
    // While the clean runs, on a thread of its own, until `done`.
    std::function<void(Places&, const std::atomic<bool>& done)> during = {};
    // Once, in the middle of the clean's byte comparison of a duplicate with its kept copy.
    std::function<void(Places&)> whileComparing = {};
    // Below the home folder: the files that whileComparing writes; they stay, as it left them.
    std::vector<std::string> writtenDuringClean = {};
};

const std::string kAnyToast = "*";
constexpr int kRacedProjects = 150;

// Two copies of 21 MB of one byte: a duplicate set whose kept copy is a/data.bin.
void duplicatePair(Places& p) {
    p.home.writeFile("a/data.bin", std::string(kDuplicate, 'k'));
    p.home.writeFile("b/data (1).bin", std::string(kDuplicate, 'k'));
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

const std::string kOddName = "odd %20 name\nwith\xff\xfe bytes.iso";

std::vector<Scenario> scenarios() {
    const auto nothing = [](Places&) {};
    return {
        {"the kept copy of a duplicate set is deleted",
         [](Places& p) {
             p.home.allocateFile("a/data.bin", kDuplicate);
             p.home.allocateFile("b/data (1).bin", kDuplicate);
         },
         [](Places& p) { fs::remove(p.home / "a/data.bin"); },
         {"b/data (1).bin"},
         false,
         {},
         "Kept data (1).bin \u2014 it would have been the last copy"},
        {"a listed file becomes a link to another file",
         [](Places& p) {
             p.large("big.iso", 'b');
             p.home.writeFile("precious.txt", "precious");
         },
         [](Places& p) {
             fs::remove(p.home / "big.iso");
             fs::create_symlink(p.home / "precious.txt", p.home / "big.iso");
         },
         {"big.iso"},
         false,
         {},
         "Cleaned 0 items.\n1 failed: big.iso: found a symbolic link where a file was \u2014 left alone"},
        {"a listed folder becomes a link to a folder outside the home folder",
         [](Places& p) {
             p.project("web");
             p.outside.writeFile("library/keep.js", "keep");
         },
         [](Places& p) {
             fs::remove_all(p.home / "web/node_modules");
             fs::create_symlink(p.outside / "library", p.home / "web/node_modules");
         },
         {"web/node_modules"},
         true,
         {},
         "Cleaned 0 items.\n1 failed: web/node_modules: found a symbolic link where a folder was \u2014 left alone"},
        {"a FIFO where a listed file was",
         [](Places& p) { p.large("disk.img", 'd'); },
         [](Places& p) {
             fs::remove(p.home / "disk.img");
             ::mkfifo((p.home / "disk.img").c_str(), 0600);
         },
         {"disk.img"},
         true,
         {},
         "Cleaned 0 items.\n1 failed: disk.img: found a special file where a file was \u2014 left alone"},
        {"a folder of a listed file now leads outside the home folder",
         [](Places& p) {
             p.large("proj/dump.bin", 'p');
             p.outside.writeFile("proj/dump.bin", "someone else's");
         },
         [](Places& p) {
             fs::rename(p.home / "proj", p.home / "proj.old");
             fs::create_symlink(p.outside / "proj", p.home / "proj");
         },
         {"proj/dump.bin"},
         true,
         {},
         "Cleaned 0 items.\n1 failed: dump.bin: no longer inside the home folder \u2014 left alone"},
        {"the Trash and other files in one clean",
         [](Places& p) {
             ASSERT_TRUE(platform::moveToTrash(p.home.allocateFile("old.bin", kTrash), p.home / ".local/share").ok);
             p.large("Downloads/movie.mov", 'm');
             p.project("app");
         },
         nothing,
         {"Downloads/movie.mov", "trash", "app/node_modules"},
         false,
         {},
         ""},
        {"two files of the same name",
         [](Places& p) {
             p.large("x/same.iso", 'x');
             p.large("y/same.iso", 'y');
         },
         nothing,
         {"x/same.iso", "y/same.iso"},
         false,
         {},
         ""},
        {"a name with a space, %, a line break and invalid UTF-8",
         [](Places& p) {
             p.large(kOddName, 'o');
             p.large("plain.iso", 'q');
         },
         nothing,
         {kOddName},
         false,
         {},
         ""},
        {"the kept copy of a duplicate set is overwritten with zeros of the same length",
         duplicatePair,
         [](Places& p) {
             std::ofstream(p.home / "a/data.bin", std::ios::in | std::ios::out | std::ios::binary)
                 << std::string(kDuplicate, '\0');
         },
         {"b/data (1).bin"},
         true,
         {},
         "Cleaned 0 items.\n1 failed: Kept data (1).bin \u2014 it would have been the last copy"},
        {"the kept copy of a duplicate set is truncated",
         duplicatePair,
         [](Places& p) { fs::resize_file(p.home / "a/data.bin", 3); },
         {"b/data (1).bin"},
         true,
         {},
         "Cleaned 0 items.\n1 failed: Kept data (1).bin \u2014 it would have been the last copy"},
        {"the kept copy of a duplicate set is written while the copies are compared, Move to Trash",
         duplicatePair,
         nothing,
         {"b/data (1).bin"},
         false,
         {},
         "Cleaned 0 items.\n1 failed: Kept data (1).bin \u2014 it would have been the last copy",
         {},
         [](Places& p) { ASSERT_TRUE(overwriteStart(p.home / "a/data.bin", std::string(4096, 'w'))); },
         {"a/data.bin"}},
        {"the kept copy of a duplicate set is written while the copies are compared, Delete Immediately",
         duplicatePair,
         nothing,
         {"b/data (1).bin"},
         true,
         {},
         "Cleaned 0 items.\n1 failed: Kept data (1).bin \u2014 it would have been the last copy",
         {},
         [](Places& p) { ASSERT_TRUE(overwriteStart(p.home / "a/data.bin", std::string(4096, 'w'))); },
         {"a/data.bin"}},
        {"a parent folder is flipped to a link to an outside folder while the clean runs",
         [](Places& p) {
             for (int i = 0; i < kRacedProjects; ++i) {
                 const std::string file = "w/p" + std::to_string(i) + "/big.iso";
                 p.home.allocateFile(file, kLarge);
                 p.outside.writeFile(file.substr(2), "outside");
             }
         },
         nothing,
         [] {
             std::vector<std::string> chosen;
             for (int i = 0; i < kRacedProjects; ++i) chosen.push_back("w/p" + std::to_string(i) + "/big.iso");
             return chosen;
         }(),
         false,
         {},
         kAnyToast,
         [](Places& p, const std::atomic<bool>& done) { swapForLinkUntil(p.home / "w", p.outside.path(), done); }},
        {"deleting for good never follows a link out",
         [](Places& p) {
             p.project("tool");
             p.outside.writeFile("shared/lib.js", "shared");
             fs::create_symlink(p.outside / "shared", p.home / "tool/node_modules/shared-link");
             p.large("tool/cache.bin", 'c');
         },
         nothing,
         {"tool/node_modules", "tool/cache.bin"},
         true,
         {"tool/node_modules", "tool/cache.bin"},
         ""},
    };
}

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class CleanTorture : public ::testing::TestWithParam<Scenario> {};

}  // namespace

TEST_P(CleanTorture, NothingIsLost) {
    const Scenario& scenario = GetParam();
    Places places;
    scenario.build(places);

    StateFixture fixture;
    AppState::Dependencies deps = fixture.dependencies();
    deps.system.home = places.home.path();
    deps.system.dataHome = places.home / ".local/share";
    deps.scanner = AppState::Dependencies::runDiskScanner;
    bool written = false;
    if (scenario.whileComparing) {
        deps.cleanSeams.comparingBytes = [&](std::int64_t) {
            if (!std::exchange(written, true)) scenario.whileComparing(places);
        };
    }
    AppState state(std::move(deps));
    state.setLargeFileMinMB(1);
    state.scan();
    ASSERT_TRUE(processEventsUntil([&] { return !state.scanning(); }));

    std::vector<CleanItem> chosen;
    for (const std::string& id : scenario.chosen) {
        const CleanItem* found = state.allItems().find(id == "trash" ? id : places.home / id);
        ASSERT_NE(found, nullptr) << "not listed: " << id;
        chosen.push_back(*found);
    }
    scenario.change(places);
    const std::vector<std::string> skip = {".local/share/Trash"};
    const TreeSnapshot before = snapshotTree(places.home.path(), skip);
    const TreeSnapshot outsideBefore = snapshotTree(places.outside.path());

    std::atomic<bool> done = false;
    std::thread during;
    if (scenario.during) during = std::thread([&] { scenario.during(places, done); });
    state.clean(chosen, scenario.permanently);
    const bool finished = processEventsUntil([&] { return !state.cleaning(); });
    done = true;
    if (during.joinable()) during.join();
    ASSERT_TRUE(finished);

    if (scenario.toast == kAnyToast) {
        // Whatever was left alone, nothing else happened (below).
    } else if (!scenario.toast.empty()) {
        std::string expected = scenario.toast;
        replaceAll(expected, "HOME", places.home.path());
        EXPECT_EQ(state.toast(), expected);
    } else {
        EXPECT_EQ(state.toast()->find("failed"), std::string::npos) << *state.toast();
    }
    // What went to the Trash goes back where it came from; what was deleted
    // for good is the only difference left.
    restoreFromTrash(places.trash());
    TreeSnapshot expected = before;
    for (const std::string& gone : scenario.goneForGood) expected = withoutSubtree(std::move(expected), gone);
    TreeSnapshot after = snapshotTree(places.home.path(), skip);
    EXPECT_EQ(written, !scenario.writtenDuringClean.empty());
    for (const std::string& path : scenario.writtenDuringClean) {
        ASSERT_TRUE(after.contains(path)) << path;
        EXPECT_NE(after[path], expected[path]) << path;
        expected[path] = after[path];
    }
    EXPECT_EQ(after, expected);
    EXPECT_EQ(snapshotTree(places.outside.path()), outsideBefore);
    // The Trash emptied by the clean held only what was there before it.
    if (std::find(scenario.chosen.begin(), scenario.chosen.end(), "trash") != scenario.chosen.end()) {
        EXPECT_FALSE(fs::exists(places.trash() + "/files/old.bin"));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, CleanTorture, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return "S" + std::to_string(info.index);
                         });
