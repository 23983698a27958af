#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "state/CleanMessage.h"

using namespace harrowfen;

TEST(CleanResultMessage, EveryPieceByteForByte) {
    struct Case {
        CleanTally tally;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, {}}, "Cleaned 0 items."},
        {{1, 0, 0, 0, {}}, "Cleaned 1 item."},
        {{2, 0, 0, 0, {}}, "Cleaned 2 items."},
        {{2, 1'000'000, 2'500'000, 0, {}}, "Cleaned 2 items. Freed 1.5 MB."},
        {{1, 5'000'000, 4'000'000, 0, {}}, "Cleaned 1 item."},
        {{1, 7, 7, 532, {}}, "Cleaned 1 item. 532 bytes is in the Trash \u2014 empty it to get the space back."},
        {{3, 0, 2'000'000'000, 1'200'000, {}},
         "Cleaned 3 items. Freed 2 GB. 1.2 MB is in the Trash \u2014 empty it to get the space back."},
        {{0, 0, 0, 0, {"a: No such file or directory"}}, "Cleaned 0 items.\n1 failed: a: No such file or directory"},
        {{1, 0, 0, 0, {"a", "b"}}, "Cleaned 1 item.\n2 failed: a; b"},
        {{0, 0, 0, 0, {"a", "b", "c", "d", "e"}}, "Cleaned 0 items.\n5 failed: a; b; c"},
        {{0, 0, 0, 0, {"Kept x \u2014 it would have been the last copy"}},
         "Cleaned 0 items.\n1 failed: Kept x \u2014 it would have been the last copy"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanResultMessage(c.tally), c.text);
}

TEST(CleanResultMessage, ExtremeCountsDoNotOverflow) {
    const CleanTally tally{1, 0, std::numeric_limits<std::int64_t>::max(), 0, {}};
    EXPECT_EQ(cleanResultMessage(tally).rfind("Cleaned 1 item. Freed ", 0), 0u);
}
