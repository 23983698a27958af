#include "disk/DiskScanner.h"

#include <fcntl.h>

#include <QString>
#include <map>
#include <utility>

#include "disk/FileDigest.h"
#include "disk/FileTypes.h"
#include "model/Util.h"
#include "platform/OpenBeneath.h"
#include "platform/PathText.h"
#include "platform/UniqueFd.h"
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

// Opens candidates below the home folder's descriptor, never through a
// symbolic link, and digests them only while they are the files the walk saw.
class CandidateReader {
public:
    explicit CandidateReader(const std::string& home)
        : m_home(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          m_prefix(home.ends_with('/') ? home : home + "/") {}

    std::optional<FileDigest> digest(const DiskScanner::Candidate& candidate, bool partial,
                                     std::vector<unsigned char>& buffer,
                                     const DiskScanner::IsCancelled& isCancelled) const {
        const std::string& path = candidate.path;
        if (m_home.get() < 0 || path.size() <= m_prefix.size() || !path.starts_with(m_prefix)) return std::nullopt;
        const platform::UniqueFd fd(platform::openBeneath(m_home.get(), std::string_view(path).substr(m_prefix.size()),
                                                          O_RDONLY | O_NONBLOCK | O_NOCTTY));
        if (fd.get() < 0) return std::nullopt;
        const std::optional<platform::FileStat> info = platform::statOf(fd.get());
        if (!info || info->id != candidate.id || !isDuplicateCandidate(info->logicalSize, info->allocatedSize))
            return std::nullopt;
        return digestFile(fd.get(), *info, partial, buffer, isCancelled);
    }

private:
    platform::UniqueFd m_home;
    std::string m_prefix;
};

struct Hashed {
    const DiskScanner::Candidate* candidate;
    FileDigest digest;
};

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
    const CandidateReader reader(home);
    // One read buffer for the whole phase: memory stays at one chunk.
    std::vector<unsigned char> buffer;
    auto cancelled = [this] { return isCancelled && isCancelled(); };

    for (auto group = sizeGroups.rbegin(); group != sizeGroups.rend(); ++group) {
        const auto& [logicalSize, candidates] = *group;
        if (candidates.size() < 2 || logicalSize <= 0) continue;
        if (cancelled()) break;
        report("Comparing " + std::to_string(candidates.size()) + " files of " + Fmt::bytes(logicalSize) + "\u2026");

        std::map<std::string, std::vector<const Candidate*>> partialBuckets;
        for (const Candidate& candidate : candidates)
            if (auto digest = reader.digest(candidate, true, buffer, isCancelled))
                partialBuckets[digest->hex].push_back(&candidate);

        std::vector<CleanItem> groupItems;
        for (const auto& [partialHex, matches] : partialBuckets) {
            if (matches.size() < 2) continue;
            // By full digest; a bucket keeps group order and holds each file
            // identity once.
            std::map<std::string, std::vector<Hashed>> fullBuckets;
            for (const Candidate* candidate : matches) {
                auto digest = reader.digest(*candidate, false, buffer, isCancelled);
                if (!digest) continue;  // unreadable or changed: matches nothing
                auto& bucket = fullBuckets[digest->hex];
                bool sameFile = false;
                for (const Hashed& member : bucket) sameFile = sameFile || member.digest.id == digest->id;
                if (!sameFile) bucket.push_back({candidate, std::move(*digest)});
            }
            for (auto& [fullHex, set] : fullBuckets) {
                if (set.size() < 2) continue;
                std::size_t keeper = 0;
                std::int64_t keeperScoreSoFar = keeperScore(set[0].candidate->path);
                for (std::size_t i = 1; i < set.size(); ++i) {
                    const std::int64_t score = keeperScore(set[i].candidate->path);
                    if (score < keeperScoreSoFar) {
                        keeper = i;
                        keeperScoreSoFar = score;
                    }
                }
                const std::string& keeperPath = set[keeper].candidate->path;
                const std::string keeperShown = Fmt::displayPath(keeperPath, home);
                const TypeTexts type = typeOfKeeper(keeperPath);
                const std::string whatItIs = "Byte-for-byte identical to " + keeperShown + " (" +
                                             std::to_string(set.size()) + " copies in total). " + type.what;
                const std::string loss = "Nothing \u2014 an identical copy stays at " + keeperShown +
                                         ". (If this copy was made with Finder 'Duplicate', APFS may "
                                         "share blocks and free less space.)";
                for (std::size_t i = 0; i < set.size(); ++i) {
                    if (i == keeper) continue;
                    const std::string& path = set[i].candidate->path;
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
                    groupItems.push_back(std::move(item));
                }
            }
        }
        // A digest cut short by cancellation matched nothing: this group's
        // sets may be incomplete, so none of them is published.
        if (cancelled()) break;
        items.insert(items.end(), std::make_move_iterator(groupItems.begin()),
                     std::make_move_iterator(groupItems.end()));
    }
    sortBySize(items);
    return items;
}

}  // namespace harrowfen
