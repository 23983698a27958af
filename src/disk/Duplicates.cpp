#include "disk/DiskScanner.h"

#include <fcntl.h>

#include <QString>
#include <atomic>
#include <map>
#include <utility>

#include "disk/FileDigest.h"
#include "disk/FileTypes.h"
#include "disk/WorkerPool.h"
#include "model/Util.h"
#include "platform/AnchoredFolder.h"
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
    explicit CandidateReader(const std::string& home) : m_home(home) {}

    std::optional<FileDigest> digest(const DiskScanner::Candidate& candidate, bool partial,
                                     std::vector<unsigned char>& buffer,
                                     const DiskScanner::IsCancelled& isCancelled) const {
        const platform::UniqueFd fd(m_home.open(candidate.path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
        if (fd.get() < 0) return std::nullopt;
        const std::optional<platform::FileStat> info = platform::statOf(fd.get());
        if (!info || info->id != candidate.id || !isDuplicateCandidate(info->logicalSize, info->allocatedSize))
            return std::nullopt;
        return digestFile(fd.get(), *info, partial, buffer, isCancelled);
    }

private:
    platform::AnchoredFolder m_home;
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
    WorkerPool pool(options.threads);
    // One read buffer per worker: memory stays at one chunk each.
    std::vector<std::vector<unsigned char>> buffers(pool.size());
    // The caller's cancellation is polled on this thread only (also every few
    // milliseconds while it waits); workers see it through `stop` before
    // every read. With one worker the digests run here and poll it themselves.
    std::atomic<bool> stop = false;
    auto cancelled = [this, &stop] {
        if (!stop && isCancelled && isCancelled()) stop = true;
        return stop.load();
    };
    const IsCancelled workersCancelled =
        pool.size() == 1 ? IsCancelled(cancelled) : IsCancelled([&stop] { return stop.load(); });
    const auto poll = [&cancelled] { cancelled(); };

    // The groups compared, largest size first.
    std::vector<const SizeGroups::value_type*> groups;
    for (auto group = sizeGroups.rbegin(); group != sizeGroups.rend(); ++group)
        if (group->second.size() >= 2 && group->first > 0) groups.push_back(&*group);

    // Partial digests of every candidate of every group, on the pool.
    std::vector<const Candidate*> partialWork;
    for (const auto* group : groups)
        for (const Candidate& candidate : group->second) partialWork.push_back(&candidate);
    std::vector<std::optional<FileDigest>> partial(partialWork.size());
    pool.start(partialWork.size(), [&](std::size_t i, std::size_t worker) {
        partial[i] = reader.digest(*partialWork[i], true, buffers[worker], workersCancelled);
    });
    pool.waitThrough(partialWork.size(), poll);
    pool.finish();

    // Full digests of the candidates whose partial digest another one of
    // their group shares: per group, its partial buckets in digest order,
    // each a range of `fullWork` in group order.
    struct Range {
        std::size_t begin, end;
    };
    std::vector<const Candidate*> fullWork;
    std::vector<std::vector<Range>> bucketsOfGroup(groups.size());
    for (std::size_t g = 0, at = 0; g < groups.size(); ++g) {
        std::map<std::string, std::vector<const Candidate*>> partialBuckets;
        for (const Candidate& candidate : groups[g]->second) {
            if (const auto& digest = partial[at++]) partialBuckets[digest->hex].push_back(&candidate);
        }
        for (const auto& [partialHex, matches] : partialBuckets) {
            if (matches.size() < 2) continue;
            bucketsOfGroup[g].push_back({fullWork.size(), fullWork.size() + matches.size()});
            fullWork.insert(fullWork.end(), matches.begin(), matches.end());
        }
    }
    std::vector<std::optional<FileDigest>> full(fullWork.size());
    pool.start(fullWork.size(), [&](std::size_t i, std::size_t worker) {
        full[i] = reader.digest(*fullWork[i], false, buffers[worker], workersCancelled);
    });

    // Sets, keepers and items group by group, in the single-threaded order;
    // the pool reads ahead into the next groups meanwhile.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& [logicalSize, candidates] = *groups[g];
        if (cancelled()) break;
        report("Comparing " + std::to_string(candidates.size()) + " files of " + Fmt::bytes(logicalSize) + "\u2026");
        if (!bucketsOfGroup[g].empty()) pool.waitThrough(bucketsOfGroup[g].back().end, poll);

        std::vector<CleanItem> groupItems;
        for (const Range& matches : bucketsOfGroup[g]) {
            // By full digest; a bucket keeps group order and holds each file
            // identity once.
            std::map<std::string, std::vector<Hashed>> fullBuckets;
            for (std::size_t i = matches.begin; i < matches.end; ++i) {
                auto& digest = full[i];
                if (!digest) continue;  // unreadable or changed: matches nothing
                auto& bucket = fullBuckets[digest->hex];
                bool sameFile = false;
                for (const Hashed& member : bucket) sameFile = sameFile || member.digest.id == digest->id;
                if (!sameFile) bucket.push_back({fullWork[i], std::move(*digest)});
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
                                         ". (If this copy was made as a reflink on Btrfs or XFS, the "
                                         "copies may share blocks and free less space.)";
                for (std::size_t i = 0; i < set.size(); ++i) {
                    if (i == keeper) continue;
                    const std::string& path = set[i].candidate->path;
                    CleanItem item = makeFileItem(
                        path, DiskCategory::duplicates, set[i].digest.allocated,
                        {type.kind, whatItIs, "Usually a second download, a copied folder, or an export saved twice.",
                         loss, Safety::safe, "doc.on.doc"});
                    item.modified = set[i].digest.modified;
                    item.groupID = fullHex;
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
    stop = true;  // what is left of the batch ends at once
    pool.finish();
    sortBySize(items);
    return items;
}

}  // namespace harrowfen
