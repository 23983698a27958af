/*
 * Tests how home and user folders are chosen. usableHomeFolder drops trailing slashes and gives ""
 * for any spelling of the root, for an empty path and for a relative path. chooseHomeFolder and
 * chooseUserFolder prefer an environment value and fall back to the account or to a subfolder of
 * home. forHome builds a SystemContext whose data, config and cache folders lie below that home.
 * The context's clock can be swapped out, so now() is testable.
 */
#include <gtest/gtest.h>

#include "platform/SystemContext.h"

using namespace harrowfen::platform;

TEST(SystemContext, TheRootFolderIsNoHomeFolder) {
    struct Case {
        const char* path;
        const char* home;
    };
    // "//", "/.", "/.." and "/./../" all come to "" because each names the root: ".." at the root
    // stays at the root.
    const Case cases[] = {
        {"/home/ann", "/home/ann"},
        {"/home/ann//", "/home/ann"},
        {"/home/ann/..", "/home/ann/.."},  // names a folder below the root: kept as given
        {"/", ""},
        {"//", ""},
        {"/.", ""},
        {"/..", ""},
        {"/./../", ""},
        {"", ""},
        {"relative/home", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(usableHomeFolder(c.path), c.home) << c.path;
}

TEST(SystemContext, HomeFolderFromTheEnvironmentThenTheAccount) {
    // The environment's trailing slash is removed, just as usableHomeFolder does.
    EXPECT_EQ(chooseHomeFolder("/home/env/", "/home/account"), "/home/env");
    EXPECT_EQ(chooseHomeFolder(nullptr, "/home/account"), "/home/account");
    EXPECT_EQ(chooseHomeFolder("", "/home/account"), "/home/account");
    // A relative value is treated like a missing one, so the account's folder is used instead.
    EXPECT_EQ(chooseHomeFolder("relative", "/home/account"), "/home/account");
    // HOME=/ means the root, which is no home folder: the account is not asked instead.
    EXPECT_EQ(chooseHomeFolder("/", "/home/account"), "");
    EXPECT_EQ(chooseHomeFolder(nullptr, "/"), "");  // an account whose home is "/"
    EXPECT_EQ(chooseHomeFolder(nullptr, nullptr), "");
}

TEST(SystemContext, UserFoldersFromTheEnvironmentElseBelowTheHomeFolder) {
    EXPECT_EQ(chooseUserFolder("/data/", "/home/ann", ".local/share"), "/data");
    EXPECT_EQ(chooseUserFolder(nullptr, "/home/ann", ".local/share"), "/home/ann/.local/share");
    EXPECT_EQ(chooseUserFolder("relative", "/home/ann", ".config"), "/home/ann/.config");
    // With no environment value and no home, the result is "" rather than a relative ".config".
    EXPECT_EQ(chooseUserFolder(nullptr, "", ".config"), "");

    const SystemContext forAnn = SystemContext::forHome("/home/ann/");
    EXPECT_EQ(forAnn.home, "/home/ann");
    EXPECT_EQ(forAnn.dataHome, "/home/ann/.local/share");
    EXPECT_EQ(forAnn.configHome, "/home/ann/.config");
    EXPECT_EQ(forAnn.cacheHome, "/home/ann/.cache");
    EXPECT_FALSE(forAnn.bundle.runsFromBundle);
    EXPECT_EQ(forAnn.tools.simulatorTool, "/usr/bin/xcrun");
    // A home of "/" leaves home empty, and every folder derived from it is empty too.
    const SystemContext forRoot = SystemContext::forHome("/");
    EXPECT_EQ(forRoot.home, "");
    EXPECT_EQ(forRoot.dataHome, "");
}

TEST(SystemContext, TheClockIsTheContexts) {
    SystemContext context;
    const auto fixed = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    // now() returns what the clock gives while one is set. Once it is cleared, now() reads the
    // system clock, which is later than this fixed point.
    context.clock = [fixed] { return fixed; };
    EXPECT_EQ(context.now(), fixed);
    context.clock = nullptr;
    EXPECT_GT(context.now(), fixed);
}
