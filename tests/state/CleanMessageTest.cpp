/*
 * Checks, string by string, the texts a clean produces. cleanResultMessage turns a positional
 * CleanTally into the summary shown after a clean. partOfTheTrashLabel and trashLeftText build the
 * pieces that describe a Trash emptied only in part. deletesForGood, deletedForGoodNote and
 * deletedForGoodWarning decide which chosen items are named as lost for good before the user
 * confirms. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "state/CleanMessage.h"

using namespace harrowfen;

// The cases pin each rule of the summary. Freed space is the third field minus the second and
// appears only when positive: 2,500,000 − 1,000,000 gives "Freed 1.5 MB", while 4,000,000 −
// 5,000,000 adds nothing. Failures are counted in full, but only the first three reasons are
// quoted, so five failures still show just "a; b; c". Deleted-for-good labels stop after three
// with "and N more".
TEST(CleanResultMessage, EveryPieceByteForByte) {
    struct Case {
        // Built positionally: item count, two space figures, bytes now in the Trash, failure
        // reasons, deleted-for-good labels, items left by a stop, and the partly emptied Trash.
        CleanTally tally;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, {}, {}, 0, {}}, "Cleaned 0 items."},
        {{1, 0, 0, 0, {}, {}, 0, {}}, "Cleaned 1 item."},
        {{2, 0, 0, 0, {}, {}, 0, {}}, "Cleaned 2 items."},
        {{2, 1'000'000, 2'500'000, 0, {}, {}, 0, {}}, "Cleaned 2 items. Freed 1.5 MB."},
        {{1, 5'000'000, 4'000'000, 0, {}, {}, 0, {}}, "Cleaned 1 item."},
        {{1, 7, 7, 532, {}, {}, 0, {}},
         "Cleaned 1 item. 532 bytes is in the Trash \u2014 empty it to get the space back."},
        {{3, 0, 2'000'000'000, 1'200'000, {}, {}, 0, {}},
         "Cleaned 3 items. Freed 2 GB. 1.2 MB is in the Trash \u2014 empty it to get the space back."},
        {{0, 0, 0, 0, {"a: No such file or directory"}, {}, 0, {}},
         "Cleaned 0 items.\n1 failed: a: No such file or directory"},
        {{1, 0, 0, 0, {"a", "b"}, {}, 0, {}}, "Cleaned 1 item.\n2 failed: a; b"},
        {{0, 0, 0, 0, {"a", "b", "c", "d", "e"}, {}, 0, {}}, "Cleaned 0 items.\n5 failed: a; b; c"},
        {{0, 0, 0, 0, {"Kept x \u2014 it would have been the last copy"}, {}, 0, {}},
         "Cleaned 0 items.\n1 failed: Kept x \u2014 it would have been the last copy"},
        // What was deleted for good although the Trash was chosen.
        {{5, 0, 0, 300'000'000, {}, {"everything in the Trash (1.2 GB)"}, 0, {}},
         "Cleaned 5 items. 300 MB is in the Trash \u2014 empty it to get the space back. Deleted for good: "
         "everything in the Trash (1.2 GB)."},
        // A stopped clean says how many items it left as they were.
        {{1, 0, 0, 0, {}, {}, 3, {}}, "Cleaned 1 item. Stopped \u2014 3 items left as they were."},
        {{2, 0, 0, 0, {}, {}, 1, {}}, "Cleaned 2 items. Stopped \u2014 1 item left as it was."},
        {{4, 0, 0, 0, {"x: simctl failed"}, {"a (1 GB)", "b (2 GB)", "c (3 GB)", "d (4 GB)"}, 0, {}},
         "Cleaned 4 items. Deleted for good: a (1 GB), b (2 GB), c (3 GB) and 1 more.\n1 failed: x: simctl failed"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanResultMessage(c.tally), c.text);
}

// A Trash emptied in part never says "everything": it names what went and
// counts what stayed, with the first reason.
TEST(CleanResultMessage, ATrashEmptiedInPartSaysWhatStayedAndWhy) {
    // Sizes use decimal units, so 150,000,000 bytes reads as 150 MB.
    EXPECT_EQ(partOfTheTrashLabel(150'000'000), "part of the Trash (150 MB)");
    // A size of zero or below drops the parenthesised figure entirely.
    EXPECT_EQ(partOfTheTrashLabel(0), "part of the Trash");
    EXPECT_EQ(partOfTheTrashLabel(-5), "part of the Trash");
    EXPECT_EQ(trashLeftText(1, 30'000'000, "mod: Permission denied"),
              "1 item (30 MB) could not be deleted \u2014 mod: Permission denied");
    // 4096 bytes rounds to "4 KB", so the unit is 1000 bytes, not 1024.
    EXPECT_EQ(trashLeftText(3, 4096, "theirs: Operation not permitted"),
              "3 items (4 KB) could not be deleted \u2014 theirs: Operation not permitted");
}

// A Trash emptied in part is one cleaned item with one account: what went,
// with one figure (the space freed, else what the Trash lost), then on a
// line of its own what stayed, then the failures.
TEST(CleanResultMessage, ATrashEmptiedInPartIsOneAccountOfWhatWentAndWhatStayed) {
    // The "Trash: " prefix belongs to the caller's text, which the summary prints verbatim on a
    // line of its own.
    const std::string left = "Trash: 1 item (30 MB) could not be deleted \u2014 mod: Permission denied";
    // 161,200,000 is what the Trash lost; it is printed only when no freed space was measured.
    const TrashEmptiedInPart inPart{161'200'000, left};
    struct Case {
        const char* about;
        CleanTally tally;
        std::string text;
    };
    // The partly emptied Trash adds one to the item count, so 0 becomes 1 and 3 becomes 4. In the
    // first case the freed space is 161,400,000 − 1,000,000 = 160.4 MB, so the Trash label drops
    // its own figure.
    const Case cases[] = {
        {"alone, space freed: that is the one figure",
         {0, 1'000'000, 161'400'000, 0, {}, {}, 0, inPart},
         "Cleaned 1 item. Freed 160.4 MB. Deleted for good: part of the Trash.\n" + left},
        {"alone, no space measured as freed: what the Trash lost",
         {0, 5'000'000, 5'000'000, 0, {}, {}, 0, inPart},
         "Cleaned 1 item. Deleted for good: part of the Trash (161.2 MB).\n" + left},
        {"beside moves to the Trash, a runtime deleted for good and a failure",
         {3,
          0,
          7'300'000'000,
          500'000'000,
          {"x.iso: Permission denied"},
          {"iOS 17.5 Simulator Runtime (7.1 GB)"},
          0,
          inPart},
         "Cleaned 4 items. Freed 7.3 GB. 500 MB is in the Trash \u2014 empty it to get the space back. Deleted for "
         "good: "
         "part of the Trash, iOS 17.5 Simulator Runtime (7.1 GB).\n" +
             left + "\n1 failed: x.iso: Permission denied"},
        {"what stayed could not be measured, nor what went",
         {0,
          0,
          0,
          0,
          {},
          {},
          0,
          TrashEmptiedInPart{0, "Trash: 1 item (size unknown) could not be deleted \u2014 box: Permission denied"}},
         "Cleaned 1 item. Deleted for good: part of the Trash.\nTrash: 1 item (size unknown) could not be deleted "
         "\u2014 box: Permission denied"},
    };
    // The case's description is streamed after a failure so the failing case can be identified.
    for (const Case& c : cases) EXPECT_EQ(cleanResultMessage(c.tally), c.text) << c.about;

    // Where some of what stayed could not be measured, the size says so.
    EXPECT_EQ(trashLeftText(1, 0, "box: Permission denied", true),
              "1 item (size unknown) could not be deleted \u2014 box: Permission denied");
    // The final flag marks sizes that could not all be measured. With 30 MB measured the text says
    // "at least"; with nothing measured it says "size unknown". With the flag false, 0 bytes
    // prints as "Zero KB".
    EXPECT_EQ(trashLeftText(2, 30'000'000, "box: Permission denied", true),
              "2 items (at least 30 MB) could not be deleted \u2014 box: Permission denied");
    EXPECT_EQ(trashLeftText(1, 0, "empty: Permission denied", false),
              "1 item (Zero KB) could not be deleted \u2014 empty: Permission denied");
}

TEST(CleanResultMessage, ExtremeCountsDoNotOverflow) {
    const CleanTally tally{1, 0, std::numeric_limits<std::int64_t>::max(), 0, {}, {}, 0, {}};
    // The largest int64 is used as the freed space. Only the prefix is checked, because rfind from
    // position 0 returns 0 only on a match; the figure may be formatted freely, but the call must
    // still return.
    EXPECT_EQ(cleanResultMessage(tally).rfind("Cleaned 1 item. Freed ", 0), 0u);
}

namespace {

// The id and the name are the same string, so the test can look items up by name alone.
CleanItem itemOf(const std::string& name, std::int64_t size, CleanAction action) {
    CleanItem item;
    item.id = name;
    item.name = name;
    item.size = size;
    item.action = std::move(action);
    return item;
}

}  // namespace

// The confirmation names, before the user chooses, every item that Move to
// Trash would not put in the Trash; without one it adds nothing.
TEST(DeletedForGoodWarning, NamesWhatMoveToTrashCannotKeep) {
    const CleanItem file = itemOf("movie.mov", 2'000'000'000, CleanAction::trash("/h/movie.mov"));
    const CleanItem trash = itemOf("Trash", 1'200'000'000, CleanAction::emptyTrash());
    const CleanItem runtime =
        itemOf("iOS 17.5 Simulator Runtime", 7'100'000'000, CleanAction::simctlDeleteRuntime("r"));
    const CleanItem device = itemOf("iPhone 15 (iOS 17.5)", 3'000'000'000,
                                    CleanAction::simctlDeleteDevice("A1B2C3D4-E5F6-4789-8ABC-DEF012345678"));
    struct Case {
        std::vector<const CleanItem*> items;
        std::string text;
    };
    // The Trash is named first whatever the order of the items. The last case lists the device
    // twice, so three labels are shown (the Trash, the device and the runtime), and the second
    // device counts as "and 1 more".
    const Case cases[] = {
        {{&file}, ""},
        {{}, ""},
        {{&file, &trash},
         "Deleted for good whichever you choose: everything in the Trash (1.2 GB). This can't be undone."},
        {{&runtime, &file, &trash},
         "Deleted for good whichever you choose: everything in the Trash (1.2 GB), iOS 17.5 Simulator Runtime "
         "(7.1 GB). This can't be undone."},
        {{&device, &runtime, &device, &trash},
         "Deleted for good whichever you choose: everything in the Trash (1.2 GB), iPhone 15 (iOS 17.5) (3 GB), "
         "iOS 17.5 Simulator Runtime (7.1 GB) and 1 more. This can't be undone."},
    };
    for (const Case& c : cases) EXPECT_EQ(deletedForGoodWarning(c.items), c.text);

    // An item sent to the Trash gets no note; any other action gets a one-item note with its size.
    EXPECT_EQ(deletedForGoodNote(file), "");
    EXPECT_EQ(deletedForGoodNote(trash), "Deleted for good: everything in the Trash (1.2 GB). This can't be undone.");
    EXPECT_EQ(deletedForGoodNote(device), "Deleted for good: iPhone 15 (iOS 17.5) (3 GB). This can't be undone.");

    // Only the trash action keeps its file recoverable. Emptying the Trash and the two simctl
    // removals all count as deleting for good.
    EXPECT_FALSE(deletesForGood(file.action));
    EXPECT_TRUE(deletesForGood(trash.action));
    EXPECT_TRUE(deletesForGood(runtime.action));
    EXPECT_TRUE(deletesForGood(device.action));
}
