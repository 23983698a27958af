// Entries per second of the fd-relative tree walk, and FileInfo::allocatedSize
// on top of it, over a folder tree (warm cache: one untimed pass first).
//
//   bench_walk --generate DIR [FILES]   make FILES small files (default 200,000) in nested folders
//   bench_walk DIR [REPEATS]            time walks of DIR
//   bench_walk --chain LEVELS [DIR]     a chain of LEVELS folders (default 100,000) made in a new folder in
//                                       DIR (default /tmp), walked whole, then walked while a folder near
//                                       its bottom is moved out of the one above it: the walk finds that
//                                       one again from the root, name by name; times and peak memory
//
// Compare with `du -s DIR` on the same tree (du also stats every entry, but
// counts each hard link once).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/Util.h"
#include "platform/Trash.h"
#include "platform/TreeWalk.h"

using namespace harrowfen;
using Clock = std::chrono::steady_clock;

namespace {

// 20 top folders x 20 x 25 leaf folders of files, plus a dotfile per leaf:
// breadth and depth like a source-heavy home folder.
int generate(const std::string& root, long files) {
    if (::mkdir(root.c_str(), 0755) != 0) {
        std::perror(root.c_str());
        return 1;
    }
    const long leaves = 20 * 20 * 25;
    const long perLeaf = (files + leaves - 1) / leaves;
    long made = 0;
    for (int a = 0; a < 20 && made < files; ++a) {
        const std::string da = root + "/d" + std::to_string(a);
        ::mkdir(da.c_str(), 0755);
        for (int b = 0; b < 20 && made < files; ++b) {
            const std::string db = da + "/sub" + std::to_string(b);
            ::mkdir(db.c_str(), 0755);
            for (int c = 0; c < 25 && made < files; ++c) {
                const std::string dc = db + "/leaf" + std::to_string(c);
                ::mkdir(dc.c_str(), 0755);
                for (long f = 0; f < perLeaf && made < files; ++f, ++made) {
                    const std::string name = dc + (f == 0 ? "/.hidden" : "/file" + std::to_string(f) + ".txt");
                    const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                    if (fd < 0) return 1;
                    const char data[100] = {};
                    if (::write(fd, data, sizeof data) < 0) return 1;
                    ::close(fd);
                }
            }
        }
    }
    std::printf("made %ld files under %s\n", made, root.c_str());
    return 0;
}

long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A chain of `levels` folders "d" below a new folder in `base`; the walk over
// it whole, and once more with the folder kWalkOpenFolderLimit levels above
// its bottom moved out of its parent while the walk is at the bottom.
int chain(long levels, const std::string& base) {
    std::string root = base + "/harrowfen-chain-XXXXXX";
    if (!::mkdtemp(root.data())) {
        std::perror(root.c_str());
        return 1;
    }
    int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (long i = 0; i < levels && at >= 0; ++i) {
        ::mkdirat(at, "d", 0755);
        const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    if (at < 0) return 1;
    ::close(::openat(at, "bottom", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    ::close(at);
    std::printf("chain of %ld levels under %s, peak %ld kB after making it\n", levels, root.c_str(), peakKilobytes());

    long entries = 0;
    const auto started = Clock::now();
    platform::WalkResult result = platform::walkTree(root, [&](const platform::WalkEntry&) {
        ++entries;
        return platform::WalkStep::descend;
    });
    std::printf("walk:                 %8.3f s  %ld entries, result %d, peak %ld kB\n",
                std::chrono::duration<double>(Clock::now() - started).count(), entries, int(result), peakKilobytes());

    entries = 0;
    const std::string up = [] {
        std::string path = "..";
        for (std::size_t i = 1; i < platform::kWalkOpenFolderLimit; ++i) path += "/..";
        return path;
    }();
    const auto movedStarted = Clock::now();
    result = platform::walkTree(root, [&](const platform::WalkEntry& entry) {
        if (entries++ == levels) {
            // At the bottom: the folder there holds no descriptor in the walk.
            const int above = ::openat(entry.parentFd(), up.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (above < 0 || ::renameat(above, "d", AT_FDCWD, (root + "-moved").c_str()) != 0) std::perror("move");
            if (above >= 0) ::close(above);
        }
        return platform::WalkStep::descend;
    });
    std::printf("walk, a folder moved: %8.3f s  %ld entries, result %d, peak %ld kB\n",
                std::chrono::duration<double>(Clock::now() - movedStarted).count(), entries, int(result),
                peakKilobytes());
    const platform::FileOpResult removed = platform::deleteTree(root);
    const platform::FileOpResult removedMoved = platform::deleteTree(root + "-moved");
    if (!removed.ok || !removedMoved.ok)
        std::fprintf(stderr, "%s %s\n", removed.error.c_str(), removedMoved.error.c_str());
    return 0;
}

template <class Fn>
double bestSeconds(int repeats, Fn&& fn) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--generate")
        return generate(argv[2], argc >= 4 ? std::atol(argv[3]) : 200'000);
    if (argc >= 2 && std::string(argv[1]) == "--chain")
        return chain(argc >= 3 ? std::atol(argv[2]) : 100'000, argc >= 4 ? argv[3] : "/tmp");
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_walk DIR [REPEATS] | --generate DIR [FILES]\n");
        return 2;
    }
    const std::string root = argv[1];
    const int repeats = argc >= 3 ? std::atoi(argv[2]) : 5;

    long entries = 0;
    auto countOnly = [&] {
        entries = 0;
        platform::walkTree(root, [&](const platform::WalkEntry&) {
            ++entries;
            return platform::WalkStep::descend;
        });
    };
    auto statEach = [&] {
        platform::walkTree(root, [&](const platform::WalkEntry& entry) {
            (void)entry.stat();
            return platform::WalkStep::descend;
        });
    };
    std::int64_t bytes = 0;
    auto allocated = [&] { bytes = FileInfo::allocatedSize(root); };

    countOnly();  // warm the cache
    const double walk = bestSeconds(repeats, countOnly);
    const double walkStat = bestSeconds(repeats, statEach);
    const double sized = bestSeconds(repeats, allocated);
    std::printf("entries: %ld, allocated: %lld bytes (best of %d)\n", entries, static_cast<long long>(bytes), repeats);
    std::printf("walk, no stat:        %8.3f s  %10.0f entries/s\n", walk, entries / walk);
    std::printf("walk, stat each:      %8.3f s  %10.0f entries/s\n", walkStat, entries / walkStat);
    std::printf("allocatedSize:        %8.3f s  %10.0f entries/s\n", sized, entries / sized);
    return 0;
}
