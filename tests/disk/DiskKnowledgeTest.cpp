/*
 * Pins the fixed tables the scanner reads: an ordered list of 32 folder rules, each a path
 * relative to the home folder with user-facing texts, an icon, a safety level and a per-child
 * flag, and a map of 21 known cache folder names with their hints. The tests read both tables
 * directly, so any change to an entry, its position or its wording must be matched here.
 */
#include "disk/DiskKnowledge.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace harrowfen {
namespace {

using DiskKnowledge::pathRules;

// Indexes 10, 22 and 30 are checked as well as both ends because the rules are measured in this
// order, and ties in size keep the order of production.
TEST(DiskKnowledge, PathRulesAreThe32FoldersInMeasuringOrder) {
    ASSERT_EQ(pathRules.size(), 32u);
    EXPECT_EQ(pathRules.front().path, "Library/Developer/Xcode/DerivedData");
    EXPECT_EQ(pathRules[10].path, ".npm/_cacache");
    EXPECT_EQ(pathRules[22].path, ".cache");
    EXPECT_EQ(pathRules[30].path, "Library/Application Support/MobileSync/Backup");
    EXPECT_EQ(pathRules.back().path, "Library/Caches");

    // Collecting the paths in a set catches duplicates: 32 rules must give 32 distinct paths. Each
    // path is joined to the home folder, so it may neither start nor end with a slash.
    std::set<std::string_view> paths;
    int perChild = 0;
    for (const auto& rule : pathRules) {
        paths.insert(rule.path);
        EXPECT_FALSE(rule.path.empty());
        EXPECT_NE(rule.path.front(), '/') << rule.path;
        EXPECT_NE(rule.path.back(), '/') << rule.path;
        perChild += rule.perChild;
    }
    EXPECT_EQ(paths.size(), 32u);
    // Thirteen rules are flagged perChild; rule 31 is one of them and rule 7 is not.
    EXPECT_EQ(perChild, 13);
}

TEST(DiskKnowledge, PathRuleTextsKeepTheirTypography) {
    // The texts are compared with the escaped characters written out, so a plain hyphen or a '>'
    // in place of the dash or the single angle quote fails.
    EXPECT_EQ(pathRules[1].what,
              "Archived app builds (.xcarchive) with their dSYM debug symbols, made with Product "
              "\u203a Archive.");
    EXPECT_EQ(pathRules[22].what,
              "Data a program keeps in ~/.cache, the cache folder every Linux program shares (XDG): downloads and "
              "files it can rebuild.");
    EXPECT_EQ(pathRules[29].loss,
              "Every Docker image, container and volume \u2014 including databases stored in "
              "volumes. Prefer `docker system prune` or Docker's own 'Clean / Purge data'.");
    EXPECT_EQ(pathRules[29].safety, Safety::risky);
    EXPECT_EQ(pathRules[11].loss, "Projects need `pnpm install` again; packages re-download.");
    EXPECT_EQ(pathRules[26].icon, "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(pathRules[31].by, "The app named in the folder.");
    EXPECT_EQ(pathRules[31].loss, "Nothing important \u2014 the app regenerates it. It may be slower the first time.");
    EXPECT_TRUE(pathRules[31].perChild);
    EXPECT_FALSE(pathRules[7].perChild);
    EXPECT_EQ(pathRules[7].kind, "Simulator caches");
}

TEST(DiskKnowledge, CacheHintsAreThe21KnownNames) {
    const auto& hints = DiskKnowledge::cacheHints();
    ASSERT_EQ(hints.size(), 21u);
    EXPECT_EQ(&hints, &DiskKnowledge::cacheHints());  // built once

    const auto xcode = hints.find("com.apple.dt.Xcode");
    ASSERT_NE(xcode, hints.end());
    EXPECT_EQ(xcode->second.description, "Xcode's download & documentation cache.");
    EXPECT_EQ(hints.at("Homebrew").description,
              "Downloaded Homebrew bottles and source tarballs. `brew cleanup` removes the same.");
    EXPECT_EQ(hints.at("ms-playwright").description,
              "Browsers downloaded by Playwright for automated testing \u2014 re-download with "
              "`npx playwright install`.");
    EXPECT_EQ(hints.at("com.spotify.client").safety, Safety::caution);
    EXPECT_EQ(hints.at("huggingface").safety, Safety::caution);
    EXPECT_EQ(hints.at("bazel").safety, Safety::safe);

    int caution = 0;
    // A bool added to an int counts 1 for each caution hint; with the two checked above, Spotify
    // and huggingface are the only ones.
    for (const auto& [name, hint] : hints) caution += hint.safety == Safety::caution;
    EXPECT_EQ(caution, 2);
    EXPECT_EQ(hints.count("homebrew"), 0u);  // case-sensitive
}

}  // namespace
}  // namespace harrowfen
