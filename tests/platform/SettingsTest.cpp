/*
 * Tests storedBool, which turns a stored QVariant into an optional flag, and QtSettingsStore's
 * file placement. The store is also tested with no folder, where values live in memory for the run
 * only.
 */
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "support/LogCapture.h"

namespace harrowfen::platform {
namespace {

struct BoolCase {
    QVariant stored;
    std::optional<bool> read;
};

// Each case pairs a stored value with the flag it must read as, or nullopt.
class StoredBool : public ::testing::TestWithParam<BoolCase> {};

TEST_P(StoredBool, ReadsTruthValuesAndTheirTexts) {
    EXPECT_EQ(storedBool(GetParam().stored), GetParam().read) << GetParam().stored.toString().toStdString();
}

// Texts are trimmed and case does not matter (" Off ", "YES"). The integer 1 reads as true, but 2
// reads as nothing. An empty text or an unknown word is nothing rather than false.
INSTANTIATE_TEST_SUITE_P(Values, StoredBool,
                         ::testing::Values(BoolCase{QVariant(), std::nullopt}, BoolCase{true, true},
                                           BoolCase{false, false}, BoolCase{QStringLiteral("true"), true},
                                           BoolCase{QStringLiteral(" Off "), false},
                                           BoolCase{QStringLiteral("YES"), true}, BoolCase{QStringLiteral("0"), false},
                                           BoolCase{1, true}, BoolCase{QStringLiteral("maybe"), std::nullopt},
                                           BoolCase{QStringLiteral(""), std::nullopt}, BoolCase{2, std::nullopt}));

TEST(Settings, TheFileLiesInTheGivenSettingsFolder) {
    EXPECT_EQ(settingsFile("/cfg"), QStringLiteral("/cfg/Harrowfen/Harrowfen.conf"));
    EXPECT_EQ(QtSettingsStore("/cfg").fileName(), QStringLiteral("/cfg/Harrowfen/Harrowfen.conf"));
    EXPECT_TRUE(settingsFile("").isEmpty());
}

// setValue returns false because nothing reaches a file, yet the value still reads back
// afterwards, with exactly one warning logged.
TEST(Settings, WithoutASettingsFolderValuesLastForTheRunOnly) {
    const testing::LogCapture log;
    QtSettingsStore store("");
    EXPECT_TRUE(store.fileName().isEmpty());
    EXPECT_FALSE(store.value(QStringLiteral("alertsEnabled")).isValid());
    EXPECT_FALSE(store.setValue(QStringLiteral("alertsEnabled"), false));
    EXPECT_EQ(storedBool(store.value(QStringLiteral("alertsEnabled"))), false);
    EXPECT_EQ(log.of("harrowfen.platform", QtWarningMsg).size(), 1u);  // not stored: a warning
}

}  // namespace
}  // namespace harrowfen::platform
