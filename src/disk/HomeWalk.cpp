// DiskScanner::walkHome: the one walk of the whole home folder.
//
// This is the scan's hottest loop (a developer's home holds millions of
// entries), so it leans on the tree walker's economies: folders are told apart
// by the type readdir reports, a file is stat'ed once and only when it is a
// regular file (its allocated size decides everything else), and a path is
// built only for what is listed, measured or compared against the skip paths.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <variant>

#include "disk/ArtifactRules.h"
#include "disk/DiskKnowledge.h"
#include "disk/DiskScanner.h"
#include "disk/FileDigest.h"
#include "disk/FileTypes.h"
#include "disk/RuleItem.h"
#include "disk/WorkerPool.h"
#include "model/Util.h"
#include "platform/FileStat.h"
#include "platform/PathFacts.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "platform/TreeWalk.h"

namespace harrowfen {

namespace {

using platform::WalkEntry;
using platform::WalkStep;

// Progress is reported once per this many entries.
constexpr std::uint64_t kProgressInterval = 2'000;

// A walk hands one folder to another worker for each this many entries it
// has met itself (the root's walk hands its first folders at once, one for
// each worker, to start them all). Handing a folder on costs more than
// walking a small one, and the folder's walk waits for another worker to
// wake: without the bound, a chain of folders each holding little more than
// the next is handed on level by level, and the empty folders beside a deep
// chain, or in a very wide folder, one by one, each taking longer than one
// walk takes. Sixteen keeps those as quick as one walk and still shares an
// ordinary home folder out as finely as handing every folder would: a walk
// meets sixteen entries in a few microseconds.
constexpr std::uint64_t kEntriesPerHandOn = 16;

// `name` appended to the path `path` as the tree walker joins them, so that
// the paths built here compare equal to its paths also when the root is "/".
void appendComponent(std::string& path, std::string_view name) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
}

// Folders whose contents are never walked: the Library folder, the Trash and
// every known location (they are measured by their own phase).
class SkipPaths {
public:
    // `root` is the folder walked: the home folder, or its target when the
    // home folder is a symbolic link.
    SkipPaths(const std::string& root, const std::string& home, const std::string& trash) : m_root(root) {
        addRelative("Library");
        for (const DiskKnowledge::PathRule& rule : DiskKnowledge::pathRules) addRelative(std::string(rule.path));
        // The Trash may be named through the data folder with symbolic links
        // or "..": its canonical form is skipped as well, so that trashed
        // files are never listed nor kept as the copy of a duplicate.
        addBelow(home, trash);
        if (const std::string real = platform::canonicalPath(trash); !real.empty()) {
            addBelow(home, real);
            addBelow(root, real);
            if (const std::string realHome = platform::canonicalPath(home); !realHome.empty()) addBelow(realHome, real);
        }
    }

    // Whether a folder at `depth` may be one of the skip paths: the others
    // need not build their path.
    bool within(int depth) const { return depth <= m_maxDepth; }

    // Whether the folder `name` of the folder `parent` is one of the skip
    // paths. Only folders whose parent lies on the way to a skip path build
    // their path.
    bool contains(std::string_view parent, std::string_view name) const {
        if (!m_ancestors.contains(parent)) return false;
        std::string path(parent);
        appendComponent(path, name);
        return m_paths.contains(path);
    }

private:
    // Adds `path` when it lies below `base`, as the same place below the root.
    void addBelow(const std::string& base, const std::string& path) {
        const std::string prefix = base.ends_with('/') ? base : base + "/";
        if (path.size() > prefix.size() && path.starts_with(prefix)) addRelative(path.substr(prefix.size()));
    }

    // Paths are joined as the tree walker joins them, so that they compare
    // equal to its parent paths also when the root is "/".
    void addRelative(const std::string& relative) {
        std::string path = m_root;
        int depth = 0;
        std::size_t start = 0;
        while (start <= relative.size()) {
            auto slash = relative.find('/', start);
            if (slash == std::string::npos) slash = relative.size();
            if (slash > start) {
                m_ancestors.insert(path);
                appendComponent(path, std::string_view(relative).substr(start, slash - start));
                ++depth;
            }
            start = slash + 1;
        }
        if (depth == 0) return;
        m_paths.insert(path);
        m_maxDepth = std::max(m_maxDepth, depth);
    }

    std::string m_root;
    std::set<std::string, std::less<>> m_paths;
    std::set<std::string, std::less<>> m_ancestors;  // folders on the way to a skip path
    int m_maxDepth = 0;
};

// The folder to walk: the home folder, or, when the home folder is itself a
// symbolic link, the folder it leads to (the walker never follows links).
std::string walkRoot(const std::string& home) {
    const std::optional<platform::FileStat> info = platform::statNoFollow(home);
    if (!info || info->type != platform::FileType::symlink) return home;
    std::string target = platform::canonicalPath(home);
    return target.empty() ? home : target;
}

bool isVersionControlFolder(std::string_view name) { return name == ".git" || name == ".svn" || name == ".hg"; }

using RulesByName = std::map<std::string_view, std::vector<const ArtifactRule*>, std::less<>>;

RulesByName rulesByName() {
    RulesByName rules;
    for (const ArtifactRule& rule : DiskKnowledge::artifactRules()) rules[rule.dirName].push_back(&rule);
    return rules;
}

// A rule matches a folder when it needs no marker, or when one of its markers
// exists beside the folder (in its parent) or, for markerInside, in it.
bool matches(const ArtifactRule& rule, const WalkEntry& folder) {
    if (rule.markers.empty()) return true;
    const std::string prefix = rule.markerInside ? std::string(folder.name()) + "/" : std::string();
    return std::any_of(rule.markers.begin(), rule.markers.end(), [&](std::string_view marker) {
        return platform::existsAt(folder.parentFd(), prefix + std::string(marker));
    });
}

CleanItem artifactItem(const ArtifactRule& rule, const WalkEntry& folder, const std::string& path, std::int64_t size) {
    CleanItem item = ruleItem(rule, path, size);
    // The parent as named in `path`, so that a folder directly inside a home
    // folder reached through a symbolic link is named through that link.
    const std::string_view parent = std::string_view(path).substr(0, path.size() - folder.name().size() - 1);
    item.name = std::string(platform::lastPathComponent(parent)) + "/" + std::string(folder.name());
    if (const platform::FileStat* info = folder.stat()) item.modified = info->modified;
    return item;
}

// A file of at least the smallest minimum, as the walk met it.
struct FoundFile {
    std::string path;  // below the home folder as given
    platform::FileStat info;
};
// What a subtree's walk found, in walk order: files, measured artifact
// folders, and the subtrees (by number) that subfolders were handed to. The
// rare artifact item is held apart, so that each file and each handed folder
// costs a file's place, not an item's.
using Found = std::variant<FoundFile, std::unique_ptr<CleanItem>, std::size_t>;

// A folder on the way to a folder handed to another worker, named by the
// folder that holds it and its own name: handing on a folder thousands of
// levels deep costs its name, not its path, and the path is built only for
// what is listed or reported. The root's node holds the root's path.
struct FolderNode {
    FolderNode(std::shared_ptr<FolderNode> parent_, std::string name_)
        : parent(std::move(parent_)), name(std::move(name_)) {}
    // A long chain goes in a loop, not in nested destructors.
    ~FolderNode() {
        std::shared_ptr<FolderNode> up = std::move(parent);
        while (up && up.use_count() == 1) up = std::move(up->parent);
    }
    FolderNode(const FolderNode&) = delete;
    FolderNode& operator=(const FolderNode&) = delete;

    std::shared_ptr<FolderNode> parent;  // null for the root
    const std::string name;
};

// Appends the path of `node`, built from the root down, to `path`.
void appendPathOf(std::string& path, const FolderNode& node) {
    std::vector<const FolderNode*> chain;
    std::size_t size = path.size();
    for (const FolderNode* at = &node; at; at = at->parent.get()) {
        chain.push_back(at);
        size += at->name.size() + 1;
    }
    path.reserve(size);
    path.append(chain.back()->name);
    for (auto at = chain.rbegin() + 1; at != chain.rend(); ++at) appendComponent(path, (*at)->name);
}

struct Subtree {
    int fd;                            // the folder, taken over by its walk
    std::shared_ptr<FolderNode> node;  // the folder; released once it is walked
    int depth;
    std::vector<Found> found;
};

}  // namespace

DiskScanner::WalkResult DiskScanner::walkHome() {
    WalkResult result;
    if (home.empty()) return result;

    const std::string root = walkRoot(home);
    const SkipPaths skipPaths(root, home, platform::trashFolder(dataHome));
    // Paths found below the root, named below the home folder as given.
    auto homePath = [&root, this](std::string path) {
        if (root != home) path.replace(0, root.size(), home);
        return path;
    };
    const RulesByName rules = rulesByName();
    const std::int64_t smallest = std::min({options.largeFileMin, options.archiveMin, options.duplicateMin});

    // The walk is split into subtrees, each walked by one worker; what each
    // finds is kept in walk order, with the place where it handed a subfolder
    // to another subtree. Read back in that order, the findings are exactly
    // those of one walk of the whole tree. With one worker nothing is handed
    // on: that is the one walk.
    WorkerPool pool(options.threads);
    const std::size_t workers = pool.size();
    const bool alone = workers == 1;
    std::deque<Subtree> subtrees;
    std::deque<std::size_t> waiting;
    std::size_t unfinished = 1;  // subtrees waiting or being walked
    std::mutex mutex;
    std::condition_variable changed;
    // Progress of the workers, for this thread to report: a text, or the
    // folder whose walk it reports (its path is built here).
    struct Progress {
        std::string text;
        std::shared_ptr<const FolderNode> scanning;
    };
    std::vector<Progress> texts;
    std::atomic<std::size_t> nodeBytes = 0;  // names kept in nodes
    std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> entries = 0;

    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rootFd < 0) return result;
    subtrees.push_back({rootFd, std::make_shared<FolderNode>(nullptr, root), 0, {}});
    waiting.push_back(0);
    std::size_t handing = 0;  // folders being handed on: they count as waiting

    auto emit = [&](std::string text) {
        if (alone) return report(text);
        const std::lock_guard lock(mutex);
        texts.push_back({std::move(text), nullptr});
    };
    auto stopped = [&] { return alone ? isCancelled && isCancelled() : stop.load(); };

    auto walkSubtree = [&](Subtree& subtree) {
        std::vector<Found>& found = subtree.found;
        // The walk names its entries below the subtree's own name (the root's
        // path for the root); paths below the root are built from the nodes
        // above it only for what is listed.
        const FolderNode* const above = subtree.node->parent.get();
        auto fullPath = [&](std::string_view walkPath, std::string_view name = {}) {
            std::string path;
            if (above) {
                appendPathOf(path, *above);
                path.reserve(path.size() + walkPath.size() + name.size() + 2);
                appendComponent(path, walkPath);
            } else {
                path.reserve(walkPath.size() + name.size() + 1);
                path = walkPath;
            }
            if (!name.empty()) appendComponent(path, name);
            return path;
        };
        // The nodes of the folders being read, from the subtree's own down,
        // as far as they were needed.
        std::vector<std::shared_ptr<FolderNode>> levels{subtree.node};
        // The node of the folder that holds `entry`, made with those of the
        // folders above it that have none yet: their names are the last ones
        // of the path of the folder that holds the entry.
        auto parentNode = [&](const WalkEntry& entry) -> const std::shared_ptr<FolderNode>& {
            const auto parentLevel = static_cast<std::size_t>(entry.depth() - subtree.depth) - 1;
            if (levels.size() <= parentLevel) {
                std::vector<std::string_view> names(parentLevel + 1 - levels.size());
                std::string_view path = entry.parentPath();
                for (auto name = names.rbegin(); name != names.rend(); ++name) {
                    const std::size_t slash = path.rfind('/');
                    *name = path.substr(slash + 1);
                    path = path.substr(0, slash);
                }
                for (const std::string_view name : names) {
                    levels.push_back(std::make_shared<FolderNode>(levels.back(), std::string(name)));
                    nodeBytes += name.size();
                }
            }
            return levels[parentLevel];
        };

        // Hands the folder `entry` to a new subtree when a worker may be
        // idle; its place in `found` is kept. False: walk it here.
        std::uint64_t met = 0;     // entries met by this walk
        std::uint64_t handed = 0;  // folders it handed on
        const std::uint64_t headStart = subtree.depth == 0 ? workers : 0;
        auto handOn = [&](const WalkEntry& entry) {
            if (alone || handed >= headStart + met / kEntriesPerHandOn) return false;
            {
                const std::lock_guard lock(mutex);
                if (waiting.size() + handing >= workers) return false;
                ++handing;
            }
            const int fd = ::openat(entry.parentFd(), std::string(entry.name()).c_str(),
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            std::shared_ptr<FolderNode> node;
            if (fd >= 0) {  // else the walker meets the same refusal
                node = std::make_shared<FolderNode>(parentNode(entry), std::string(entry.name()));
                nodeBytes += node->name.size();
            }
            {
                const std::lock_guard lock(mutex);
                --handing;
                if (fd < 0) return false;
                found.emplace_back(subtrees.size());
                subtrees.push_back({fd, std::move(node), entry.depth(), {}});
                waiting.push_back(subtrees.size() - 1);
                ++unfinished;
                ++handed;
                ++result.handedOn.folders;
                result.handedOn.mostWaiting = std::max(result.handedOn.mostWaiting, waiting.size());
            }
            changed.notify_one();
            return true;
        };

        auto visitFolder = [&](const WalkEntry& folder) {
            // The folders being read are those above this one: nodes made
            // for folders left meanwhile are dropped.
            const auto level = static_cast<std::size_t>(folder.depth() - subtree.depth);
            if (levels.size() > level) levels.resize(level);
            const std::string_view name = folder.name();
            if (isVersionControlFolder(name) || DiskKnowledge::isPackageName(name)) return WalkStep::skip;
            if (skipPaths.within(folder.depth())) {
                const std::string parent = above ? fullPath(folder.parentPath()) : std::string();
                if (skipPaths.contains(above ? std::string_view(parent) : folder.parentPath(), name))
                    return WalkStep::skip;
            }
            const auto candidates = rules.find(name);
            if (candidates != rules.end()) {
                for (const ArtifactRule* rule : candidates->second) {
                    if (!matches(*rule, folder)) continue;
                    // Never entered, whatever it measures: its own walk sizes it.
                    std::string path = homePath(fullPath(folder.parentPath(), name));
                    emit("Measuring " + Fmt::displayPath(path, home));
                    const std::int64_t size = measureAt(folder.parentFd(), std::string(folder.name()), path);
                    if (size >= DiskKnowledge::artifactFloor)
                        found.emplace_back(std::make_unique<CleanItem>(artifactItem(*rule, folder, path, size)));
                    return WalkStep::skip;
                }
            }
            return handOn(folder) ? WalkStep::skip : WalkStep::descend;
        };
        auto visitFile = [&](const WalkEntry& file) {
            const platform::FileStat* info = file.stat();
            if (!info || info->type != platform::FileType::regular) return;
            // Sizes decide in allocated bytes.
            if (info->allocatedSize < smallest) return;
            found.emplace_back(FoundFile{homePath(fullPath(file.parentPath(), file.name())), *info});
        };
        auto walked =
            platform::walkOpenFolder(subtree.fd, subtree.node->name, subtree.depth, [&](const WalkEntry& entry) {
                if (stopped()) return WalkStep::stop;
                ++met;
                if (++entries % kProgressInterval == 0) {
                    if (alone) {
                        report("Scanning " + Fmt::displayPath(homePath(fullPath(entry.parentPath())), home));
                    } else {
                        // Named by its folder's node: the path, which may be
                        // thousands of levels long, is built on the scan's
                        // thread, not by each worker.
                        std::shared_ptr<const FolderNode> folder = parentNode(entry);
                        const std::lock_guard lock(mutex);
                        texts.push_back({{}, std::move(folder)});
                    }
                }
                switch (entry.type()) {
                    case platform::FileType::directory:
                        return visitFolder(entry);
                    case platform::FileType::regular:
                        visitFile(entry);
                        return WalkStep::skip;
                    default:
                        return WalkStep::skip;  // symbolic links, devices, sockets, unreadable entries
                }
            });
        // What it found stands; what it lost is not found again this scan.
        if (walked == platform::WalkResult::cutShort) noteWalkCutShort(homePath(fullPath(subtree.node->name)));
    };

    if (!alone && isCancelled && isCancelled()) stop = true;
    pool.start(workers, [&](std::size_t, std::size_t) {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !waiting.empty() || unfinished == 0; });
            if (waiting.empty()) return;
            Subtree& subtree = subtrees[waiting.front()];
            waiting.pop_front();
            lock.unlock();
            if (stop)
                ::close(subtree.fd);  // a stopped walk enters nothing more
            else
                walkSubtree(subtree);
            subtree.node.reset();  // only its findings are read back
            lock.lock();
            if (--unfinished == 0) changed.notify_all();
        }
    });
    // Cancellation and the workers' progress texts go through this thread.
    auto relay = [&] {
        if (!stop && isCancelled && isCancelled()) stop = true;
        std::vector<Progress> pending;
        {
            const std::lock_guard lock(mutex);
            pending.swap(texts);
        }
        for (Progress& progress : pending) {
            if (progress.scanning) {
                std::string path;
                appendPathOf(path, *progress.scanning);
                progress.scanning.reset();
                progress.text = "Scanning " + Fmt::displayPath(homePath(std::move(path)), home);
            }
            report(progress.text);
            progress.text = std::string();
        }
    };
    pool.waitThrough(workers, relay);
    pool.finish();
    if (!alone) relay();
    result.handedOn.pathBytes = nodeBytes;

    // The findings in the order of one walk of the whole tree.
    const std::vector<DiskKnowledge::InstalledApp> installed = DiskKnowledge::installedAppKeys(applicationFolders);
    std::unordered_set<platform::FileId, platform::FileIdHash> seen;
    std::vector<std::pair<std::size_t, std::size_t>> readBack{{0, 0}};  // (subtree, next finding)
    while (!readBack.empty()) {
        const auto [index, next] = readBack.back();
        std::vector<Found>& found = subtrees[index].found;
        if (next == found.size()) {
            readBack.pop_back();
            continue;
        }
        ++readBack.back().second;
        Found& finding = found[next];
        if (const std::size_t* subtree = std::get_if<std::size_t>(&finding)) {
            readBack.emplace_back(*subtree, 0);
        } else if (auto* artifact = std::get_if<std::unique_ptr<CleanItem>>(&finding)) {
            result.artifacts.push_back(std::move(**artifact));
        } else {
            FoundFile& file = std::get<FoundFile>(finding);
            const platform::FileStat& info = file.info;
            if (!seen.insert(info.id).second) continue;  // another hard link was counted
            const std::int64_t size = info.allocatedSize;
            const std::string ext = asciiLower(fileExtension(platform::lastPathComponent(file.path)));
            // Duplicates are grouped by the bytes a reader sees: identical files
            // can differ in allocated size (extents), never in logical size.
            if (size >= options.duplicateMin && isDuplicateCandidate(info.logicalSize, size))
                result.sizeGroups[info.logicalSize].push_back({file.path, info.id});
            if (size >= options.archiveMin && DiskKnowledge::isArchiveExtension(ext))
                result.installers.push_back(
                    describeFile(file.path, size, DiskCategory::installers, info.modified, installed));
            else if (size >= options.largeFileMin)
                result.large.push_back(describeFile(file.path, size, DiskCategory::large, info.modified, installed));
        }
    }
    markInstalledPackages(result.installers);
    return result;
}

}  // namespace harrowfen
