/*
 * Tests BundleRename: destination() is checked to give the current-named sibling of a bundle with
 * the former name only when the holding folder is writable and the target name is free, and
 * moveWithoutReplacing() to refuse a target that appears after that check. Two tests copy the
 * probe bundle and start its program, which writes its own path as a line to the marker file named
 * in HARROWFEN_PROBE_MARKER, so the lines show which copy ran and from where.
 */
#include "update/BundleRename.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/PathFacts.h"
#include "support/ReadFile.h"
#include "support/TempFolder.h"

extern char** environ;

namespace harrowfen {
namespace {

using testing::TempFolder;

// For tests not about writability.
bool alwaysWritable(const std::string&) { return true; }

TEST(BundleRename, Destination) {
    TempFolder temp;
    const std::string former = temp.makeFolder("apps/Marrowby.app");
    const std::string target = temp / "apps/Harrowfen.app";
    const std::string dir = temp.makeFolder("dir") + "/";
    const std::string file = temp.makeFolder("file") + "/";
    const std::string dangling = temp.makeFolder("dangling") + "/";
    temp.makeFolder("dir/Marrowby.app");
    temp.makeFolder("dir/Harrowfen.app");
    temp.makeFolder("file/Marrowby.app");
    temp.writeFile("file/Harrowfen.app", "");
    temp.makeFolder("dangling/Marrowby.app");
    // The link points at a path never made, so it dangles, yet it must still count as an occupied
    // target.
    std::filesystem::create_symlink(temp / "nowhere", dangling + "Harrowfen.app");

    struct Case {
        const char* name;
        std::string bundle;
        bool writable;
        std::optional<std::string> expected;
    } cases[] = {
        {"former name", former, true, target},
        {"former name, trailing slash", former + "/", true, target},
        {"current name", temp.makeFolder("apps/Harrowfen2/Harrowfen.app"), true, std::nullopt},
        {"case differs", temp.makeFolder("apps/marrowby.app"), true, std::nullopt},
        {"longer name", temp.makeFolder("apps/Marrowby.app.app"), true, std::nullopt},
        {"translocated", temp.makeFolder("x/AppTranslocation/y/Marrowby.app"), true, std::nullopt},
        {"folder not writable", former, false, std::nullopt},
        {"target is a folder", dir + "Marrowby.app", true, std::nullopt},
        {"target is a file", file + "Marrowby.app", true, std::nullopt},
        {"target is a dangling symbolic link", dangling + "Marrowby.app", true, std::nullopt},
    };
    for (const auto& c : cases) {
        // The writable answer comes from the case, so "folder not writable" uses the same bundle
        // as the first case and differs only in this.
        const auto writable = [&c](const std::string&) { return c.writable; };
        EXPECT_EQ(BundleRename::destination(c.bundle, writable), c.expected) << c.name;
    }
}

TEST(BundleRename, TheWritableTestIsAskedAboutTheHoldingFolder) {
    TempFolder temp;
    std::string asked;
    BundleRename::destination(temp.makeFolder("apps/Marrowby.app"), [&asked](const std::string& folder) {
        asked = folder;
        return true;
    });
    // The folder holding the bundle is asked, not the bundle itself.
    EXPECT_EQ(std::filesystem::path(asked), std::filesystem::path(temp / "apps/"));
}

TEST(BundleRename, TheMoveNeverReplacesATargetThatAppearedAfterTheCheck) {
    TempFolder temp;
    const std::string from = temp.makeFolder("Marrowby.app");
    const auto target = BundleRename::destination(from, alwaysWritable);
    ASSERT_TRUE(target);
    // The target appears between destination() and the move, as if another process made it.
    temp.writeFile("Harrowfen.app", "arrived meanwhile");
    EXPECT_FALSE(BundleRename::moveWithoutReplacing(from, *target));
    EXPECT_EQ(testing::readFile(*target), "arrived meanwhile");
    // The refused move must leave the source bundle in place.
    EXPECT_TRUE(platform::isFolder(from));
}

// Waits up to 20 s for the marker file to hold `lines` lines.
std::string waitForLines(const std::string& marker, int lines) {
    // 200 reads 100 ms apart make the 20 s; a last read is returned even if short, so the
    // comparison shows what did arrive.
    for (int i = 0; i < 200; ++i) {
        const std::string text = testing::readFile(marker);
        if (std::count(text.begin(), text.end(), '\n') >= lines) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return testing::readFile(marker);
}

int runAndWait(const std::string& executable, const std::string& marker) {
    std::string program = executable;
    char* argv[] = {program.data(), nullptr};
    // The marker variable comes first and any inherited one is left out, so the probe sees exactly
    // one value.
    std::vector<std::string> environment{"HARROWFEN_PROBE_MARKER=" + marker};
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with("HARROWFEN_PROBE_MARKER=")) environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // The raw wait status is returned for WIFEXITED and WEXITSTATUS checks; -1 when the spawn
    // failed.
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

TEST(BundleRename, ARealBundleMovesItselfAndStartsAgainFromTheNewPlace) {
    TempFolder temp;
    // Spaces and a quote in the folder name check that the relaunch passes the new path intact.
    const std::string folder = temp.makeFolder("Apps with spaces \"and a quote\"");
    const std::string former = folder + "/Marrowby.app";
    // The probe bundle is copied under the former name, so its program should rename its bundle
    // and start again.
    std::filesystem::copy(HARROWFEN_PROBE_BUNDLE, former, std::filesystem::copy_options::recursive);
    const std::string marker = temp / "marker";

    const int status = runAndWait(former + "/bin/Harrowfen", marker);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The former bundle is gone and the renamed one holds its contents.
    EXPECT_FALSE(std::filesystem::exists(former));
    EXPECT_TRUE(std::filesystem::exists(folder + "/Harrowfen.app/Info.plist"));

    // The first line is written by the copy that moved itself, the second by
    // the relaunched copy, which stays (its bundle has the current name) and ends.
    const std::string lines = waitForLines(marker, 2);
    EXPECT_EQ(lines, former + "/bin/Harrowfen\n" + folder + "/Harrowfen.app/bin/Harrowfen\n");
}

TEST(BundleRename, ABundleWithTheCurrentNameStays) {
    TempFolder temp;
    const std::string bundle = temp.makeFolder("Apps") + "/Harrowfen.app";
    std::filesystem::copy(HARROWFEN_PROBE_BUNDLE, bundle, std::filesystem::copy_options::recursive);
    const int status = runAndWait(bundle + "/bin/Harrowfen", temp / "marker");
    ASSERT_TRUE(WIFEXITED(status));
    // Status 3 with a single marker line: the probe stayed where it was and did not relaunch.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(testing::readFile(temp / "marker"), bundle + "/bin/Harrowfen\n");
}

}  // namespace
}  // namespace harrowfen
