/*
 * Checks the simulator id validators. A device id must match the 8-4-4-4-12 hexadecimal UUID
 * layout in upper or lower case, and a runtime id must be non-empty and must not begin with a
 * dash.
 */
#include "model/SimulatorIds.h"

#include <gtest/gtest.h>

namespace harrowfen {
namespace {

TEST(SimulatorIds, DeviceIdsMustHaveUuidForm) {
    EXPECT_TRUE(isSimulatorDeviceId("A1B2C3D4-E5F6-4789-8ABC-DEF012345678"));
    EXPECT_TRUE(isSimulatorDeviceId("a1b2c3d4-e5f6-4789-8abc-def012345678"));

    // Keywords, option-like strings, lengths off by one, a non-hex digit, a misplaced dash and
    // text holding slashes or spaces are all rejected.
    const char* bad[] = {
        "",
        "booted",
        "all",
        "--help",
        "-A1B2C3D-E5F6-4789-8ABC-DEF012345678",
        "A1B2C3D4E5F64789 8ABCDEF012345678XXXX",
        "A1B2C3D4-E5F6-4789-8ABC-DEF01234567",    // one digit short
        "A1B2C3D4-E5F6-4789-8ABC-DEF0123456789",  // one digit long
        "A1B2C3D4-E5F6-4789-8ABC-DEF01234567G",   // not hexadecimal
        "A1B2C3D4E-5F6-4789-8ABC-DEF012345678",   // dash misplaced
        "A1B2C3D4-E5F6-4789-8ABC-DEF01234567/",
        "../../../../tmp/x-aaaa-bbbb-cccc-dddddddd",
    };
    for (const char* id : bad) EXPECT_FALSE(isSimulatorDeviceId(id)) << id;
}

TEST(SimulatorIds, RuntimeIdsMustBeNonEmptyAndNotOptions) {
    EXPECT_TRUE(isSimulatorRuntimeId("ABC"));
    EXPECT_TRUE(isSimulatorRuntimeId("com.apple.CoreSimulator.SimRuntime.iOS-18-2"));
    // A trailing dash is accepted; only a leading dash is refused.
    EXPECT_TRUE(isSimulatorRuntimeId("A-"));
    EXPECT_FALSE(isSimulatorRuntimeId(""));
    EXPECT_FALSE(isSimulatorRuntimeId("-"));
    EXPECT_FALSE(isSimulatorRuntimeId("--all"));
    EXPECT_FALSE(isSimulatorRuntimeId("-h"));
}

}  // namespace
}  // namespace harrowfen
