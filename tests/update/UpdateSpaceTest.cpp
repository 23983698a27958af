#include "update/UpdateSpace.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace harrowfen {
namespace {

TEST(UpdateSpace, ADownloadMustLeaveTheMarginFree) {
    struct Case {
        std::int64_t length;
        std::optional<std::int64_t> available;
        bool refused;
    };
    const Case cases[] = {
        {1'000'000, 1'000'000 + kUpdateSpaceMargin, false},     // exactly fits with the margin
        {1'000'000, 1'000'000 + kUpdateSpaceMargin - 1, true},  // one byte short
        {1'000'000, 0, true},                                   // a full disk
        {INT64_MAX, INT64_MAX - 1, true},                       // no overflow past the largest length
        {1'000'000, std::nullopt, false},                       // unknown: the length bound still holds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(downloadSpaceRefusal(c.length, c.available).has_value(), c.refused) << c.length;
    }
    EXPECT_EQ(
        *downloadSpaceRefusal(1'000'000, 50'500'000),
        QStringLiteral("There is not enough free space to download the update: it needs 101 MB, 50 MB are free."));
}

TEST(UpdateSpace, TheFreeSpaceOfARealFolderIsKnownAndOfAMissingOneNot) {
    const testing::TempFolder folder;
    EXPECT_GT(freeSpaceIn(folder.path()).value_or(-1), 0);
    EXPECT_FALSE(freeSpaceIn(folder / "missing"));
}

}  // namespace
}  // namespace harrowfen
