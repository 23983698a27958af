/*
 * Checks that every icon symbol name the program uses can be found and painted. everySymbolInUse
 * gathers names from the screens' fixed list, the icon functions for categories and safety levels,
 * the knowledge rules, the file type of each listed extension and the demo items. Each test then
 * looks names up through icons::resourceFor, checks the bundled table and the licence file, and
 * checks that a painted pixmap carries only its tint.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <algorithm>
#include <set>
#include <string>

#include "disk/ArtifactRules.h"
#include "disk/DiskKnowledge.h"
#include "disk/FileTypes.h"
#include "model/Demo.h"
#include "views/kit/Icons.h"

namespace harrowfen {
namespace {

// Symbol names the screens use directly (not through a knowledge table).
const std::vector<std::string_view> screenSymbols = {
    "arrow.down.circle.fill",
    "checklist",
    "checkmark.circle",
    "checkmark.seal",
    "chevron.right",
    "cpu",
    "doc.on.doc",
    "doc.viewfinder",
    "exclamationmark.bubble",
    "folder",
    "gauge.with.dots.needle.67percent",
    "gearshape",
    "gearshape.2",
    "internaldrive",
    "internaldrive.fill",
    "iphone.gen3",
    "lock.fill",
    "memorychip",
    "memorychip.fill",
    "person.crop.circle",
    "power",
    "questionmark.circle",
    "sidebar.right",
    "sparkles",
    "stop.circle",
    "terminal",
    "trash",
    "trash.fill",
    "xmark.circle",
    "xmark.circle.fill",
    "exclamationmark.triangle.fill",
};

std::set<std::string> everySymbolInUse() {
    // A set, so a name used by several tables counts once, and the size check below counts
    // distinct names.
    std::set<std::string> names(screenSymbols.begin(), screenSymbols.end());
    for (DiskCategory category : allDiskCategories) names.emplace(icon(category));
    for (Safety safety : allSafetyLevels) names.emplace(icon(safety));
    for (const auto& rule : DiskKnowledge::pathRules) names.emplace(rule.icon);
    for (const auto& rule : DiskKnowledge::artifactRules()) names.emplace(rule.icon);
    for (const char* ext :
         {"dmg",    "pkg", "xip", "zip",         "iso", "ipa", "apk", "mov",  "wav",     "psd",      "vmdk", "gguf",
          "sqlite", "log", "pdf", "sparseimage", "mp3", "deb", "rpm", "snap", "flatpak", "appimage", ""}) {
        names.insert(DiskKnowledge::fileType(ext).icon);
    }
    // Demo items are keyed by category; only the icon of each item is kept.
    for (const auto& [category, items] : Demo::items(std::chrono::system_clock::now())) {
        for (const CleanItem& item : items) names.insert(item.icon);
    }
    return names;
}

TEST(Icons, EverySymbolInUseResolves) {
    const std::set<std::string> names = everySymbolInUse();
    // Fewer than 61 distinct names means a source table stopped contributing its names.
    EXPECT_GT(names.size(), 60u);
    for (const std::string& name : names) EXPECT_TRUE(icons::resourceFor(name).has_value()) << name;
}

TEST(Icons, EveryTableEntryIsABundledValidIcon) {
    const std::vector<std::string_view> known = icons::knownSymbols();
    // An entry added out of order fails here.
    EXPECT_TRUE(std::is_sorted(known.begin(), known.end())) << "looked up by binary search";
    for (std::string_view name : known) {
        const QString path = *icons::resourceFor(name);
        EXPECT_TRUE(QFile::exists(path)) << name;
        // A file that exists but does not parse as SVG fails this check.
        EXPECT_TRUE(QSvgRenderer(path).isValid()) << name;
    }
}

// HARROWFEN_VIEWS_ICONS is supplied by the build as the folder holding the icon files.
TEST(Icons, LicenceLiesBesideTheIcons) { EXPECT_TRUE(QFile::exists(QStringLiteral(HARROWFEN_VIEWS_ICONS "/LICENSE"))); }

// The painted symbol is in the tint wherever it covers, transparent elsewhere;
// an unknown name still paints something.
TEST(Icons, PixmapIsTintedAndAlwaysShows) {
    const QColor tint(200, 40, 10);
    for (std::string_view name : {std::string_view("trash"), std::string_view("no.such.symbol")}) {
        // Converting to ARGB32 lets pixelColor report alpha and colour the same way whatever
        // format the pixmap had.
        const QImage image = icons::pixmap(name, 32, tint, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        int covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Pixels below alpha 250 are the transparent area and the blended edges, so only
                // fully covered pixels are compared.
                if (c.alpha() < 250) continue;
                ++covered;
                // rgb() leaves out alpha, so each covered pixel must match the tint exactly: 200,
                // 40, 10.
                EXPECT_EQ(c.rgb(), tint.rgb()) << name;
            }
        }
        // At least 21 covered pixels for both names, so an unknown name still paints a visible
        // symbol.
        EXPECT_GT(covered, 20) << name;
    }
}

}  // namespace
}  // namespace harrowfen
