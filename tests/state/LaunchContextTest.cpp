/*
 * Tests two launch helpers in table form. isBundleExecutable accepts only a path ending in a
 * non-empty "<name>.app" folder followed by bin/Harrowfen, with exact case and no extra
 * characters. The path may be absolute or relative, and an empty path is rejected.
 * LaunchArguments::from sets demo and scan only for the exact arguments "--demo" and "--scan". A
 * value suffix, a single dash or a different case leaves the switch off.
 */
#include <gtest/gtest.h>

#include "state/LaunchContext.h"

using namespace harrowfen;

namespace {

TEST(LaunchContext, BundleExecutableIsXAppBinHarrowfen) {
    const std::vector<std::pair<std::string, bool>> table = {{"/opt/Harrowfen.app/bin/Harrowfen", true},
                                                             {"/home/u/Other Name.app/bin/Harrowfen", true},
                                                             {"build/Harrowfen.app/bin/Harrowfen", true},
                                                             {"/opt/.app/bin/Harrowfen", false},
                                                             {"/usr/bin/Harrowfen", false},
                                                             {"/opt/Harrowfen.app/Harrowfen", false},
                                                             {"/opt/Harrowfen.app/bin/harrowfen", false},
                                                             {"/opt/Harrowfen.apps/bin/Harrowfen", false},
                                                             {"/opt/Harrowfen.app/bin/Harrowfen2", false},
                                                             {"", false}};
    // Each failure is reported with the path it concerns, so one bad row does not hide the others.
    for (const auto& [path, expected] : table) EXPECT_EQ(isBundleExecutable(path), expected) << path;
}

TEST(LaunchContext, SwitchesCountOnlyAsWholeArguments) {
    struct Case {
        std::vector<std::string> arguments;
        bool demo, scan;
    };
    // The last row shows that near-misses such as "--scan=1", "-demo" and "--SCAN" set neither
    // switch.
    const std::vector<Case> table = {{{"Harrowfen"}, false, false},
                                     {{"Harrowfen", "--scan"}, false, true},
                                     {{"Harrowfen", "--demo", "--scan"}, true, true},
                                     {{"Harrowfen", "--scan=1", "-demo", "--SCAN"}, false, false}};
    for (const Case& c : table) {
        const LaunchArguments parsed = LaunchArguments::from(c.arguments);
        EXPECT_EQ(parsed.demo, c.demo);
        EXPECT_EQ(parsed.scan, c.scan);
    }
}

}  // namespace
