#include "disk/DiskScanner.h"

#include <QString>
#include <map>
#include <utility>

#include "disk/FileDigest.h"
#include "disk/FileTypes.h"
#include "model/Util.h"
#include "platform/PathText.h"
#include "platform/Utf8.h"

namespace harrowfen {

namespace {

struct TypeTexts {
    std::string kind;  // "Duplicate " + the file type's kind in lower case
    std::string what;
};

// The file type of the keeper decides the kind and description of every copy.
TypeTexts typeOfKeeper(const std::string& keeperPath) {
    const DiskKnowledge::FileType type =
        DiskKnowledge::fileType(fileExtension(platform::lastPathComponent(keeperPath)));
    const QString lower = QString::fromUtf8(type.kind.data(), static_cast<qsizetype>(type.kind.size())).toLower();
    return {"Duplicate " + lower.toStdString(), type.what};
}

// "(" digits ")" or "copy" in any case, anywhere in the name ("photocopy.pdf"
// counts). Digits are Unicode decimal digits.
bool nameLooksCopied(std::string_view name) {
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (text.contains(QStringLiteral("copy"), Qt::CaseInsensitive)) return true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'(') continue;
        qsizetype j = i + 1;
        while (j < text.size() && text[j].isDigit()) ++j;
        if (j > i + 1 && j < text.size() && text[j] == u')') return true;
    }
    return false;
}

struct Hashed {
    const std::string* path;
    FileDigest digest;
};

// Files of one partial bucket, by full digest; a bucket keeps group order and
// holds each file identity once.
std::map<std::string, std::vector<Hashed>> fullBuckets(const std::vector<const std::string*>& paths,
                                                       std::vector<unsigned char>& buffer) {
    std::map<std::string, std::vector<Hashed>> buckets;
    for (const std::string* path : paths) {
        auto digest = digestFile(*path, false, buffer);
        if (!digest) continue;  // unreadable: matches nothing
        auto& bucket = buckets[digest->hex];
        bool sameFile = false;
        for (const Hashed& member : bucket) sameFile = sameFile || member.digest.id == digest->id;
        if (!sameFile) bucket.push_back({path, std::move(*digest)});
    }
    return buckets;
}

}  // namespace

std::optional<std::string> DiskScanner::hash(const std::string& path, bool partial) {
    std::vector<unsigned char> buffer;
    auto digest = digestFile(path, partial, buffer);
    if (!digest) return std::nullopt;
    return std::move(digest->hex);
}

std::int64_t DiskScanner::keeperScore(const std::string& path) {
    std::int64_t score = static_cast<std::int64_t>(platform::characterCount(path));
    if (path.find("/Downloads/") != std::string::npos) score += 10'000;
    if (path.find("/Desktop/") != std::string::npos) score += 5'000;
    if (nameLooksCopied(platform::lastPathComponent(path))) score += 20'000;
    return score;
}

std::vector<CleanItem> DiskScanner::findDuplicates(const SizeGroups& sizeGroups) {
    std::vector<CleanItem> items;
    // One read buffer for the whole phase: memory stays at one chunk.
    std::vector<unsigned char> buffer;

    for (auto group = sizeGroups.rbegin(); group != sizeGroups.rend(); ++group) {
        const auto& [logicalSize, paths] = *group;
        if (paths.size() < 2) continue;
        if (isCancelled && isCancelled()) break;
        report("Comparing " + std::to_string(paths.size()) + " files of " + Fmt::bytes(logicalSize) + "\u2026");

        std::map<std::string, std::vector<const std::string*>> partialBuckets;
        for (const std::string& path : paths)
            if (auto digest = digestFile(path, true, buffer)) partialBuckets[digest->hex].push_back(&path);

        for (const auto& [partialHex, candidates] : partialBuckets) {
            if (candidates.size() < 2) continue;
            for (auto& [fullHex, set] : fullBuckets(candidates, buffer)) {
                if (set.size() < 2) continue;
                std::size_t keeper = 0;
                std::int64_t keeperScoreSoFar = keeperScore(*set[0].path);
                for (std::size_t i = 1; i < set.size(); ++i) {
                    const std::int64_t score = keeperScore(*set[i].path);
                    if (score < keeperScoreSoFar) {
                        keeper = i;
                        keeperScoreSoFar = score;
                    }
                }
                const std::string& keeperPath = *set[keeper].path;
                const std::string keeperShown = Fmt::displayPath(keeperPath, home);
                const TypeTexts type = typeOfKeeper(keeperPath);
                const std::string whatItIs = "Byte-for-byte identical to " + keeperShown + " (" +
                                             std::to_string(set.size()) + " copies in total). " + type.what;
                const std::string loss = "Nothing \u2014 an identical copy stays at " + keeperShown +
                                         ". (If this copy was made with Finder 'Duplicate', APFS may "
                                         "share blocks and free less space.)";
                for (std::size_t i = 0; i < set.size(); ++i) {
                    if (i == keeper) continue;
                    const std::string& path = *set[i].path;
                    CleanItem item;
                    item.id = path;
                    item.name = std::string(platform::lastPathComponent(path));
                    item.url = path;
                    item.category = DiskCategory::duplicates;
                    item.size = set[i].digest.allocated;
                    item.kind = type.kind;
                    item.whatItIs = whatItIs;
                    item.createdBy = "Usually a second download, a copied folder, or an export saved twice.";
                    item.lossIfDeleted = loss;
                    item.safety = Safety::safe;
                    item.action = CleanAction::trash(path);
                    item.modified = set[i].digest.modified;
                    item.lastOpened = std::nullopt;
                    item.groupID = fullHex;
                    item.icon = "doc.on.doc";
                    item.keeperPath = keeperPath;
                    items.push_back(std::move(item));
                }
            }
        }
    }
    sortBySize(items);
    return items;
}

}  // namespace harrowfen
