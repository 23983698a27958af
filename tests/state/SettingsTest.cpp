/*
 * Checks how two stored settings are read from a raw QVariant: the large-file threshold, in
 * megabytes and in bytes, and the alerts switch. Each is read straight from a stored value,
 * whatever its type, and falls back to a default when the value is unusable. The last test uses
 * the real QtSettingsStore in a temporary config folder and shows that the helpers see values
 * written behind the store's back.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "state/Settings.h"
#include "support/TempFolder.h"

using namespace harrowfen;

namespace {

// The value a threshold in bytes saturates to when the megabyte count times 1,000,000 would
// overflow.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// One stored value with the megabytes and bytes both readers must give for it.
struct ThresholdCase {
    QVariant stored;
    std::int64_t megabytes;
    std::int64_t bytes;
};

// gtest uses this to name a case in failure output; an invalid QVariant prints as "absent" because
// its text would be empty.
void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << (c.stored.isValid() ? c.stored.toString().toStdString() : "absent");
}

class Threshold : public ::testing::TestWithParam<ThresholdCase> {};

// Bytes are decimal megabytes times 1,000,000, so "750" gives 750'000'000.
TEST_P(Threshold, ReadsTolerantlyAndSaturates) {
    EXPECT_EQ(Settings::largeFileMinMB(GetParam().stored), GetParam().megabytes)
        << GetParam().stored.toString().toStdString();
    EXPECT_EQ(Settings::largeFileMinBytes(GetParam().stored), GetParam().bytes)
        << GetParam().stored.toString().toStdString();
}

// The default 200 covers absent, 0, -5, "lots", "" and "nan", so only positive counts are taken.
// Text with spaces around it is trimmed. The huge text saturates both readings to kMax, while the
// qlonglong case keeps its megabytes exact and saturates only the bytes.
INSTANTIATE_TEST_SUITE_P(Store, Threshold,
                         ::testing::Values(ThresholdCase{QVariant(), 200, 200'000'000},
                                           ThresholdCase{1000, 1000, 1'000'000'000}, ThresholdCase{0, 200, 200'000'000},
                                           ThresholdCase{-5, 200, 200'000'000},
                                           ThresholdCase{QStringLiteral("750"), 750, 750'000'000},
                                           ThresholdCase{QStringLiteral(" 500 "), 500, 500'000'000},
                                           ThresholdCase{QStringLiteral("lots"), 200, 200'000'000},
                                           ThresholdCase{QStringLiteral(""), 200, 200'000'000},
                                           // 9,223,372,036,855 MB is one more than fits as bytes.
                                           ThresholdCase{qlonglong(9'223'372'036'855), 9'223'372'036'855, kMax},
                                           ThresholdCase{QStringLiteral("99999999999999999999999"), kMax, kMax},
                                           ThresholdCase{QStringLiteral("nan"), 200, 200'000'000}));

struct AlertsCase {
    QVariant stored;
    bool enabled;
};

void PrintTo(const AlertsCase& c, std::ostream* os) {
    *os << (c.stored.isValid() ? c.stored.toString().toStdString() : "absent");
}

class Alerts : public ::testing::TestWithParam<AlertsCase> {};

// Absent means on. "false", "0" and the integer 0 turn alerts off, and text that is not
// recognised, like "maybe", leaves them on.
TEST_P(Alerts, ReadsBooleansAndTheirTexts) {
    EXPECT_EQ(Settings::alertsEnabled(GetParam().stored), GetParam().enabled)
        << GetParam().stored.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Store, Alerts,
                         ::testing::Values(AlertsCase{QVariant(), true}, AlertsCase{false, false},
                                           AlertsCase{true, true}, AlertsCase{QStringLiteral("false"), false},
                                           AlertsCase{QStringLiteral("0"), false}, AlertsCase{0, false},
                                           AlertsCase{QStringLiteral("true"), true},
                                           AlertsCase{QStringLiteral("maybe"), true}));

// The real store reads the INI file afresh at every use: a value written by
// another writer (the Settings window, or a hand-edited file) counts at once.
TEST(QtSettingsStore, ReadsWhatAnotherWriterStoredSinceTheLastRead) {
    // A fresh config root per test, so no earlier run's file is read.
    harrowfen::testing::TempFolder config;
    QtSettingsStore store(config.path());
    EXPECT_EQ(store.fileName().toStdString(), config.path() + "/Harrowfen/Harrowfen.conf");
    // Nothing has been written yet, so the default 200 comes back.
    EXPECT_EQ(Settings::largeFileMinMB(store), 200);
    store.setValue(Settings::largeFileMinMBKey, 500);
    EXPECT_EQ(Settings::largeFileMinMB(store), 500);
    // A hand-edited file: values are text in an INI file.
    config.writeFile("Harrowfen/Harrowfen.conf", "[General]\nlargeFileMinMB=1000\nalertsEnabled=false\n");
    // Reading 1000 and not the 500 written through the store shows no cached value survives the
    // external write.
    EXPECT_EQ(Settings::largeFileMinMB(store), 1000);
    // The text "false" from the INI file turns alerts off, just as the boolean does.
    EXPECT_FALSE(Settings::alertsEnabled(store));
}

}  // namespace
