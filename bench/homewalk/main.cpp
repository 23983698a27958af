// Home-walk speed on a generated tree, next to `du -s` on the same tree.
//
//   homewalk [entries] [folder]
//
// Builds a tree of about `entries` (default 1,000,000) tiny files and folders
// in a fresh folder in /tmp, walks it once to warm the cache, then times three
// walks and three `du -s` runs and prints the best of each; the folder is
// removed at the end. Given an empty `folder`, the tree is built there and
// kept, so that later runs over it skip the generation.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "disk/DiskScanner.h"

extern char** environ;

using namespace harrowfen;
using Clock = std::chrono::steady_clock;

namespace {

bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

// A home-like shape: 10 top folders, 50 below each, 100 project folders below
// those, each holding files; a few project folders are Node projects whose
// node_modules the walk measures instead of entering.
std::uint64_t generate(const std::string& root, std::uint64_t wanted) {
    const std::uint64_t leaves = 10 * 50 * 100;
    const std::uint64_t folders = 10 + 10 * 50 + leaves;
    const std::uint64_t filesPerLeaf = wanted > folders ? (wanted - folders + leaves - 1) / leaves : 1;
    std::uint64_t made = 0;
    std::string path;
    for (int a = 0; a < 10; ++a) {
        const std::string top = root + "/top" + std::to_string(a);
        made += makeFolder(top);
        for (int b = 0; b < 50; ++b) {
            const std::string mid = top + "/group" + std::to_string(b);
            made += makeFolder(mid);
            for (int c = 0; c < 100; ++c) {
                const std::string leaf = mid + "/project" + std::to_string(c);
                made += makeFolder(leaf);
                for (std::uint64_t f = 0; f < filesPerLeaf; ++f) {
                    path = leaf + "/file" + std::to_string(f) + ".txt";
                    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                    if (fd < 0) continue;
                    if (f == 0 && ::write(fd, "x", 1) != 1) std::perror("write");
                    ::close(fd);
                    ++made;
                }
            }
        }
    }
    return made;
}

double seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void runDu(const std::string& folder) {
    const char* argv[] = {"/usr/bin/du", "-s", folder.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t wanted = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    std::string root = argc > 2 ? argv[2] : std::string();
    const bool own = root.empty();
    if (!own && [&] {
            std::error_code ec;
            return std::filesystem::is_empty(root, ec);
        }()) {
        std::printf("generated %llu entries in %s\n", (unsigned long long)generate(root, wanted), root.c_str());
    } else if (own) {
        std::string pattern = "/tmp/harrowfen-homewalk-XXXXXX";
        if (!::mkdtemp(pattern.data())) return 1;
        root = pattern;
        const double took =
            seconds([&] { std::printf("generated %llu entries", (unsigned long long)generate(root, wanted)); });
        std::printf(" in %.1f s under %s\n", took, root.c_str());
    }

    std::uint64_t entries = 0;
    std::size_t texts = 0;
    DiskScanner scanner(
        {}, [&texts](const std::string&) { ++texts; }, [](DiskCategory, std::vector<CleanItem>) {},
        platform::SystemContext::forHome(root));
    scanner.isCancelled = [&entries] {
        ++entries;  // polled exactly once per entry
        return false;
    };

    scanner.walkHome();  // warm the cache
    double bestWalk = 1e9;
    for (int i = 0; i < 3; ++i) {
        entries = 0;
        bestWalk = std::min(bestWalk, seconds([&] { scanner.walkHome(); }));
    }
    runDu(root);
    double bestDu = 1e9;
    for (int i = 0; i < 3; ++i) bestDu = std::min(bestDu, seconds([&] { runDu(root); }));

    std::printf("walkHome: %llu entries in %.3f s = %.0f entries/s (best of 3, warm)\n", (unsigned long long)entries,
                bestWalk, entries / bestWalk);
    std::printf("du -s:    %.3f s = %.0f entries/s (best of 3, warm)\n", bestDu, entries / bestDu);
    if (own) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    return 0;
}
