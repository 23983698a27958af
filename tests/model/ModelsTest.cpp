/*
 * Tests the model's value types: the category and safety enumerations with their raw values and
 * display tables, CleanAction equality and hashing, and CleanItem equality and hashing over every
 * field. sampleItem gives one filled-in item that each check starts from.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "model/Models.h"

using namespace harrowfen;

namespace {

// Leaves the dates, group id and keeper path unset, so that setting any of them later counts as a
// change.
CleanItem sampleItem() {
    CleanItem item;
    item.id = "/home/ann/Downloads/a.dmg";
    item.name = "a.dmg";
    item.url = "/home/ann/Downloads/a.dmg";
    item.category = DiskCategory::installers;
    item.size = 5'000;
    item.kind = "Disk image installer";
    item.whatItIs = "w";
    item.createdBy = "c";
    item.lossIfDeleted = "l";
    item.safety = Safety::safe;
    item.action = CleanAction::trash("/home/ann/Downloads/a.dmg");
    return item;
}

}  // namespace

// Raw strings must match exactly: a different case, a trailing space or an empty string give no
// category. allDiskCategories lists the four categories in the order of the expected vector.
TEST(DiskCategory, RawValuesRoundTripExactlyAndInOrder) {
    EXPECT_EQ(diskCategoryFromRaw("large"), DiskCategory::large);
    EXPECT_EQ(diskCategoryFromRaw("Rebuildable"), std::nullopt);
    EXPECT_EQ(diskCategoryFromRaw("rebuildable "), std::nullopt);
    EXPECT_EQ(diskCategoryFromRaw(""), std::nullopt);
    const std::vector<std::string_view> expected = {"rebuildable", "duplicates", "installers", "large"};
    std::vector<std::string_view> raws;
    for (DiskCategory c : allDiskCategories) {
        raws.push_back(rawValue(c));
        EXPECT_EQ(diskCategoryFromRaw(rawValue(c)), c);
    }
    EXPECT_EQ(raws, expected);
}

TEST(DiskCategory, PresentationTable) {
    EXPECT_EQ(title(DiskCategory::installers), "Installers & Archives");
    EXPECT_EQ(icon(DiskCategory::duplicates), "doc.on.doc.fill");
    EXPECT_EQ(color(DiskCategory::large), NamedColor::pink);
    EXPECT_EQ(subtitle(DiskCategory::duplicates),
              "Identical heavy files stored more than once \xE2\x80\x94 one copy is always kept");
}

TEST(Safety, RawValuesAndOrder) {
    // Raw values 0 to 2 map to the three levels in order, so 1 is caution and anything outside
    // that range gives nothing. The enumeration compares in the same order.
    EXPECT_EQ(safetyFromRaw(3), std::nullopt);
    EXPECT_EQ(safetyFromRaw(-1), std::nullopt);
    EXPECT_EQ(safetyFromRaw(1), Safety::caution);
    EXPECT_LT(Safety::safe, Safety::caution);
    EXPECT_LT(Safety::caution, Safety::risky);
    EXPECT_EQ(title(Safety::caution), "Review");
    EXPECT_EQ(hint(Safety::risky), "Keep unless you're sure \xE2\x80\x94 removing loses real data");
}

// Two actions are equal when their kinds match and, for kinds that carry a payload, their payloads
// match. emptyTrash ignores any payload in both equality and hash.
TEST(CleanAction, EqualityByCaseAndPayload) {
    EXPECT_EQ(CleanAction::trash("/a"), CleanAction::trash(std::string("/a")));
    EXPECT_NE(CleanAction::trash("/a"), CleanAction::trash("/b"));
    // Same payload with a different kind: not equal, and hashed apart.
    EXPECT_NE(CleanAction::simctlDeleteDevice("X"), CleanAction::simctlDeleteRuntime("X"));
    const CleanAction strayPayload{CleanAction::Kind::emptyTrash, "x"};
    EXPECT_EQ(strayPayload, CleanAction::emptyTrash());
    EXPECT_EQ(hashValue(strayPayload), hashValue(CleanAction::emptyTrash()));
    EXPECT_NE(hashValue(CleanAction::simctlDeleteDevice("X")), hashValue(CleanAction::simctlDeleteRuntime("X")));
}

// Each change edits one field other than id. The item must then differ from the base and hash to a
// value that no other variant shares.
TEST(CleanItem, EveryFieldTakesPartInEqualityAndHash) {
    const CleanItem base = sampleItem();
    std::vector<std::function<void(CleanItem&)>> changes = {
        [](CleanItem& i) { i.name = "b.dmg"; },
        [](CleanItem& i) { i.url.reset(); },
        [](CleanItem& i) { i.category = DiskCategory::large; },
        [](CleanItem& i) { i.size = 5'001; },
        [](CleanItem& i) { i.kind = "Other"; },
        [](CleanItem& i) { i.whatItIs = std::string("x"); },
        [](CleanItem& i) { i.createdBy = std::string("x"); },
        [](CleanItem& i) { i.lossIfDeleted = std::string("x"); },
        [](CleanItem& i) { i.safety = Safety::risky; },
        [](CleanItem& i) { i.action = CleanAction::emptyTrash(); },
        [](CleanItem& i) { i.modified = TimePoint{}; },
        [](CleanItem& i) { i.lastOpened = TimePoint{}; },
        [](CleanItem& i) { i.groupID = "abc"; },
        [](CleanItem& i) { i.icon = "doc"; },
        [](CleanItem& i) { i.keeperPath = "/k"; },
    };
    std::unordered_set<std::size_t> hashes = {hashValue(base)};
    for (std::size_t n = 0; n < changes.size(); ++n) {
        CleanItem changed = base;
        changes[n](changed);
        EXPECT_NE(changed, base) << "change " << n;
        EXPECT_EQ(changed.id, base.id);
        hashes.insert(hashValue(changed));
    }
    // 15 changes plus the base make 16 distinct hashes, so no field is left out of the hash.
    EXPECT_EQ(hashes.size(), changes.size() + 1);
    // sampleItem is deterministic: a second call equals the first and hashes like it.
    EXPECT_EQ(sampleItem(), base);
    EXPECT_EQ(hashValue(sampleItem()), hashValue(base));
}
