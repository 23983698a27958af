/*
 * Tests protectLastCopies, which takes the items about to be cleaned, the listed duplicate copies
 * and a test of what exists on disk. It returns a plan holding the items that still go, one note
 * for each copy held back, and, for each copy that goes, the copy that stays. The first test runs
 * a table of cases against one set of copies, resetting a shared on-disk set before each case. The
 * second test checks that separate groups are judged apart, and that an item without a group or
 * without a kept copy is handled on its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "state/LastCopies.h"

using namespace harrowfen;

namespace {

// Builds a listed copy in duplicate set `group` whose kept copy is `keeper`. The name is the text
// after the last '/', so "/h/d/1" is named "1", which is the name the notes quote.
CleanItem duplicate(const std::string& path, const std::string& group, const std::optional<std::string>& keeper) {
    CleanItem item;
    item.id = path;
    item.name = path.substr(path.rfind('/') + 1);
    item.url = path;
    item.category = DiskCategory::duplicates;
    item.action = CleanAction::trash(path);
    item.groupID = group;
    item.keeperPath = keeper;
    return item;
}

// A plain item with no group or kept copy; it matters only when its path holds a copy, as
// "/h/keep" holds "/h/keep/k".
CleanItem folder(const std::string& path) {
    CleanItem item;
    item.id = path;
    item.name = path.substr(path.rfind('/') + 1);
    item.url = path;
    item.action = CleanAction::trash(path);
    return item;
}

// Reduces a plan's list to ids so that whole vectors, order included, can be compared.
std::vector<std::string> ids(const std::vector<CleanItem>& items) {
    std::vector<std::string> out;
    for (const CleanItem& item : items) out.push_back(item.id);
    return out;
}

}  // namespace

// The kept copy /h/keep/k counts as going when a listed folder holds it. "/h/kee" does not hold
// it, and neither does a path under a folder that is not listed. When every copy would go, one
// copy is held back and the others point at it.
TEST(ProtectLastCopies, KeepsBackTheLastCopyOnlyWhenEveryCopyGoes) {
    // One set: kept copy /h/keep/k, listed copies /h/d/1 and /h/d/2.
    const std::vector<CleanItem> dups = {duplicate("/h/d/1", "g", "/h/keep/k"), duplicate("/h/d/2", "g", "/h/keep/k")};
    const CleanItem one = dups[0], two = dups[1];
    std::set<std::string> onDisk = {"/h/keep/k", "/h/d/1", "/h/d/2"};
    // Captures onDisk by reference, so each case's erasures below are seen by protectLastCopies.
    const ExistsTest exists = [&onDisk](const std::string& path) { return onDisk.contains(path); };
    // The note quotes the held-back copy's name; here that is always /h/d/1, even in the case
    // where the clean lists /h/d/2 first.
    const std::string note = "Kept 1 \u2014 it would have been the last copy";

    struct Case {
        const char* what;
        std::vector<CleanItem> clean;
        std::set<std::string> gone;  // removed from the disk before the clean
        std::vector<std::string> kept;
        std::vector<std::string> notes;
        std::map<std::string, std::string> keptCopyOf;  // the copy that stays, for each copy that goes
    };
    // The mapping expected whenever the kept copy stays: both listed copies point at /h/keep/k.
    const std::map<std::string, std::string> toKeeper = {{"/h/d/1", "/h/keep/k"}, {"/h/d/2", "/h/keep/k"}};
    const std::vector<Case> cases = {
        {"every copy, kept copy stays", {one, two}, {}, {"/h/d/1", "/h/d/2"}, {}, toKeeper},
        {"every copy and the kept copy's folder",
         {two, one, folder("/h/keep")},
         {},
         {"/h/d/2", "/h/keep"},
         {note},
         {{"/h/d/2", "/h/d/1"}}},
        {"kept copy's folder with a trailing slash",
         {one, two, folder("/h/keep/")},
         {},
         {"/h/d/2", "/h/keep/"},
         {note},
         {{"/h/d/2", "/h/d/1"}}},
        {"a sibling folder named alike",
         {one, two, folder("/h/kee")},
         {},
         {"/h/d/1", "/h/d/2", "/h/kee"},
         {},
         toKeeper},
        {"a folder holding every copy, no copy listed", {folder("/h")}, {}, {"/h"}, {}, {}},
        {"the one copy listed, kept copy gone", {one}, {"/h/keep/k", "/h/d/2"}, {}, {note}, {}},
        {"every copy listed, kept copy gone", {one, two}, {"/h/keep/k"}, {"/h/d/2"}, {note}, {{"/h/d/2", "/h/d/1"}}},
        {"one copy listed, kept copy gone, another stays",
         {two},
         {"/h/keep/k"},
         {"/h/d/2"},
         {},
         {{"/h/d/2", "/h/d/1"}}},
        {"no copy listed, kept copy gone", {folder("/h/other")}, {"/h/keep/k"}, {"/h/other"}, {}, {}},
    };
    // With /h/keep/k gone and /h/d/1 still on disk but not in the clean, /h/d/2 alone may go,
    // pointing at /h/d/1, and no note is made.
    for (const Case& c : cases) {
        // Restores all three files first, because the previous case may have erased some of them.
        onDisk = {"/h/keep/k", "/h/d/1", "/h/d/2"};
        for (const std::string& path : c.gone) onDisk.erase(path);
        const LastCopyPlan plan = protectLastCopies(c.clean, dups, exists);
        EXPECT_EQ(ids(plan.kept), c.kept) << c.what;
        EXPECT_EQ(plan.notes, c.notes) << c.what;
        // Copying into a std::map makes the comparison independent of the order plan.keptCopyOf
        // yields its entries.
        const std::map<std::string, std::string> keptCopyOf(plan.keptCopyOf.begin(), plan.keptCopyOf.end());
        EXPECT_EQ(keptCopyOf, c.keptCopyOf) << c.what;
    }
}

// Set C has no kept copy, so it is skipped and /h/c1 goes unchanged. Set B's kept copy exists in
// the first call, so b1 and b2 both go.
TEST(ProtectLastCopies, TheFirstMemberInTheCleanIsKeptAndGroupsAreSeparate) {
    const std::vector<CleanItem> dups = {
        duplicate("/h/a1", "A", "/h/ka"), duplicate("/h/b1", "B", "/h/kb"), duplicate("/h/a2", "A", "/h/ka"),
        duplicate("/h/b2", "B", "/h/kb"),
        // Without a group each item stands alone; without a kept copy the set is skipped.
        duplicate("/h/c1", "C", std::nullopt)};
    // A copy of the list in which a1 has no group, so it forms a set of one.
    std::vector<CleanItem> loners = dups;
    loners[0].groupID.reset();
    // Both kept copies are gone on disk, so any set whose every member is listed has one member
    // held back.
    const ExistsTest exists = [](const std::string& path) { return path != "/h/ka" && path != "/h/kb"; };

    // Set A: a1 is not in the clean, a2 is: a2 stays. Set B: b1 is the first member.
    LastCopyPlan plan = protectLastCopies({dups[2], dups[1], dups[3], dups[4]}, dups,
                                          [](const std::string& path) { return path != "/h/a1" && path != "/h/ka"; });
    // The clean lists only a2 of set A, and a1 and /h/ka are absent on disk, so a2 is the last
    // copy: it is held back and only B and C remain.
    EXPECT_EQ(ids(plan.kept), (std::vector<std::string>{"/h/b1", "/h/b2", "/h/c1"}));
    EXPECT_EQ(plan.notes, std::vector<std::string>{"Kept a2 \u2014 it would have been the last copy"});

    // Every member of A and B is listed, so a1 and b1 are held back, in that order, and a2 and b2
    // go.
    plan = protectLastCopies({dups[0], dups[1], dups[2], dups[3]}, dups, exists);
    EXPECT_EQ(ids(plan.kept), (std::vector<std::string>{"/h/a2", "/h/b2"}));
    EXPECT_EQ(plan.notes, (std::vector<std::string>{"Kept a1 \u2014 it would have been the last copy",
                                                    "Kept b1 \u2014 it would have been the last copy"}));

    // a1 alone in its own group: its only copies (kept copy gone, itself) go.
    plan = protectLastCopies({loners[0]}, loners, exists);
    EXPECT_TRUE(plan.kept.empty());
    EXPECT_EQ(plan.notes.size(), 1u);
}
