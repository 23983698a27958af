// deep-chain: the whole scan of a home folder that holds chains of folders
// thousands of levels deep, with the scan's default workers and with one.
//
//   deep-chain [--levels N] [--name-bytes B] [--siblings S] [--chains C] [--dir DIR] [--runs R]
//   deep-chain --make DIR [--levels N] [--name-bytes B] [--siblings S] [--chains C]
//
// Builds DIR/harrowfen-deep-chain-XXXXXX/home (DIR: /tmp) holding C chains
// (default 1) of N folders each (default 10,000), named with B bytes (default
// 255), each level with S empty folders beside the one that goes on (default
// 0). Each chain holds two copies of a 21 MB file (at a third and two thirds
// of its depth) and a hard link to the first (halfway), and at its bottom a
// 25 MB archive and a Node project whose node_modules is measured. Then each
// of the two scans runs R times (default 1), each run in a child process of
// its own so that its peak memory is its own, and the tree is removed.
// --make only builds the home folder DIR (which must not exist yet) and keeps
// it.
//
// Standard output: one JSON line per run, {"threads":T,"seconds":S,
// "walkSeconds":W,"peakRssKiB":K,"items":I,"digest":D} (T 0: the default, one
// per core; S the whole scan, W the scan up to the comparison of duplicates;
// K from getrusage ru_maxrss; I the items published; D a digest of the five
// publications, which must be the same for both), then one line with the
// medians, their ratios (default / one worker), the larger peak of each and
// whether the publications agree.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "disk/DiskScanner.h"
#include "platform/Trash.h"

extern char** environ;

using namespace harrowfen;
using Clock = std::chrono::steady_clock;

namespace {

struct Shape {
    int levels = 10'000;
    int nameBytes = 255;
    int siblings = 0;
    int chains = 1;
};

bool writeFileAt(int dirFd, const char* name, const std::string& content, off_t allocate) {
    const int fd = ::openat(dirFd, name, O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    if (ok && allocate > 0) ok = ::posix_fallocate(fd, 0, allocate) == 0;
    ::close(fd);
    return ok;
}

// 21 MB that differ from any other file's.
const std::string& copyContent() {
    static const std::string content = [] {
        std::string bytes(21'000'000, '\0');
        std::uint32_t state = 12345;
        for (char& byte : bytes) byte = static_cast<char>((state = state * 1'103'515'245u + 12'345u) >> 24);
        return bytes;
    }();
    return content;
}

// `name` padded to `bytes` bytes.
std::string padded(std::string name, int bytes, char pad) {
    name.resize(static_cast<std::size_t>(bytes), pad);
    return name;
}

// One chain in the folder `homeFd`, built level by level through descriptors
// (its paths are far longer than PATH_MAX).
bool buildChain(int homeFd, const std::string& first, const Shape& shape) {
    int fd = ::dup(homeFd);
    int keptFd = -1;  // the level of the first copy, until its hard link is made
    const std::string link(static_cast<std::size_t>(shape.nameBytes), 'c');
    bool ok = fd >= 0;
    for (int level = 0; ok && level < shape.levels; ++level) {
        for (int s = 0; ok && s < shape.siblings; ++s)
            ok = ::mkdirat(fd, padded(std::to_string(s), shape.nameBytes, 's').c_str(), 0755) == 0;
        if (level == shape.levels / 3) {
            ok = ok && writeFileAt(fd, "copy.bin", copyContent(), 0);
            keptFd = ::dup(fd);
        }
        if (level == shape.levels / 2 && keptFd >= 0) {
            ok = ok && ::linkat(keptFd, "copy.bin", fd, "copy-again.bin", 0) == 0;
            ::close(keptFd);
            keptFd = -1;
        }
        if (level == 2 * shape.levels / 3) ok = ok && writeFileAt(fd, "copy (1).bin", copyContent(), 0);
        const std::string name = level == 0 ? first : link;
        ok = ok && ::mkdirat(fd, name.c_str(), 0755) == 0;
        const int next = ok ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(fd);
        fd = next;
        ok = ok && fd >= 0;
    }
    if (keptFd >= 0) ::close(keptFd);
    ok = ok && writeFileAt(fd, "bottom.zip", "PK", 25'000'000) && writeFileAt(fd, "package.json", "{}", 0) &&
         ::mkdirat(fd, "node_modules", 0755) == 0;
    if (ok) {
        const int modules = ::openat(fd, "node_modules", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = modules >= 0 && writeFileAt(modules, "blob.bin", "", 60'000'000);
        if (modules >= 0) ::close(modules);
    }
    if (fd >= 0) ::close(fd);
    return ok;
}

bool buildHome(const std::string& home, const Shape& shape) {
    if (::mkdir(home.c_str(), 0755) != 0) return false;
    const int fd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0;
    for (int chain = 0; ok && chain < shape.chains; ++chain)
        ok = buildChain(fd, padded("chain" + std::to_string(chain) + "-", shape.nameBytes, 'c'), shape);
    if (fd >= 0) ::close(fd);
    return ok;
}

// One scan in this process: its JSON line on standard output.
int scanOnce(const std::string& home, std::size_t threads) {
    DiskScanner::Options options;
    options.threads = threads;
    std::size_t items = 0, digest = 0;
    Clock::time_point comparing{};
    DiskScanner scanner(
        options,
        [&comparing](const std::string& text) {
            if (text == "Comparing possible duplicates\u2026") comparing = Clock::now();
        },
        [&](DiskCategory category, std::vector<CleanItem> published) {
            // Hashed field by field: the JSON of an item thousands of levels
            // deep would weigh more than the scan.
            items += published.size();
            digest = digest * 31 + static_cast<std::size_t>(category) + 1;
            for (const CleanItem& item : published) digest = digest * 31 + hashValue(item);
        },
        platform::SystemContext::forHome(home));
    const auto start = Clock::now();
    scanner.run();
    const auto end = Clock::now();
    if (comparing == Clock::time_point{}) comparing = end;
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "{\"threads\":%zu,\"seconds\":%.3f,\"walkSeconds\":%.3f,\"peakRssKiB\":%ld,\"items\":%zu,"
        "\"digest\":\"%016zx\"}\n",
        threads, std::chrono::duration<double>(end - start).count(),
        std::chrono::duration<double>(comparing - start).count(), usage.ru_maxrss, items, digest);
    return 0;
}

struct Run {
    double seconds = 0;
    double walkSeconds = 0;
    long peakKiB = 0;
    std::string digest;
};

// Runs this program again as `--scan HOME --threads T`; its line is echoed.
bool scanInChild(const std::string& self, const std::string& home, std::size_t threads, Run& run) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const std::string threadText = std::to_string(threads);
    const char* argv[] = {self.c_str(), "--scan", home.c_str(), "--threads", threadText.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string line;
    char buffer[512];
    for (ssize_t n; spawned && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) line.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    if (!spawned || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("{\"threads\":%zu,\"failed\":true,\"status\":%d}\n", threads, status);
        return false;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    auto field = [&line](const char* name) {
        const std::size_t at = line.find(std::string("\"") + name + "\":");
        return at == std::string::npos ? std::string() : line.substr(at + std::string(name).size() + 3);
    };
    run.seconds = std::strtod(field("seconds").c_str(), nullptr);
    run.walkSeconds = std::strtod(field("walkSeconds").c_str(), nullptr);
    run.peakKiB = std::strtol(field("peakRssKiB").c_str(), nullptr, 10);
    run.digest = field("digest").substr(1, 16);
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Shape shape;
    int runs = 1;
    std::string dir = "/tmp", scanHome, makeHome;
    std::size_t threads = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--levels")
            shape.levels = std::atoi(value);
        else if (flag == "--name-bytes")
            shape.nameBytes = std::atoi(value);
        else if (flag == "--siblings")
            shape.siblings = std::atoi(value);
        else if (flag == "--chains")
            shape.chains = std::atoi(value);
        else if (flag == "--dir")
            dir = value;
        else if (flag == "--runs")
            runs = std::atoi(value);
        else if (flag == "--make")
            makeHome = value;
        else if (flag == "--scan")
            scanHome = value;
        else if (flag == "--threads")
            threads = static_cast<std::size_t>(std::strtoull(value, nullptr, 10));
    }
    if (!scanHome.empty()) return scanOnce(scanHome, threads);
    if (shape.levels < 1 || shape.nameBytes < 12 || shape.nameBytes > 255 || shape.siblings < 0 || shape.chains < 1 ||
        runs < 1) {
        std::fprintf(stderr,
                     "usage: deep-chain [--levels N] [--name-bytes 12..255] [--siblings S] [--chains C] "
                     "[--dir DIR] [--runs R] [--make DIR]\n");
        return 2;
    }
    if (!makeHome.empty()) {
        if (buildHome(makeHome, shape)) return 0;
        std::perror("deep-chain: cannot build the home folder");
        return 1;
    }

    std::string work = dir + "/harrowfen-deep-chain-XXXXXX";
    if (!::mkdtemp(work.data())) return 1;
    const std::string home = work + "/home";
    const auto built = Clock::now();
    const bool ok = buildHome(home, shape);
    std::fprintf(stderr, "built %d chains of %d levels of %d-byte names (%d siblings each) in %.1f s under %s\n",
                 shape.chains, shape.levels, shape.nameBytes, shape.siblings,
                 std::chrono::duration<double>(Clock::now() - built).count(), home.c_str());
    ::sync();

    char selfPath[4096];
    const ssize_t selfLength = ::readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    const std::string self = selfLength > 0 ? std::string(selfPath, static_cast<std::size_t>(selfLength)) : argv[0];
    std::vector<double> times[2], walkTimes[2];
    long peak[2] = {0, 0};
    std::string digests[2];
    bool agree = ok;
    for (int round = 0; ok && round < runs; ++round) {
        for (int which = 0; which < 2; ++which) {
            Run run;
            if (!scanInChild(self, home, which == 0 ? 0 : 1, run)) {
                agree = false;
                continue;
            }
            times[which].push_back(run.seconds);
            walkTimes[which].push_back(run.walkSeconds);
            peak[which] = std::max(peak[which], run.peakKiB);
            if (digests[which].empty()) digests[which] = run.digest;
            agree = agree && run.digest == digests[0];
        }
    }
    const double many = median(times[0]), one = median(times[1]);
    const double manyWalk = median(walkTimes[0]), oneWalk = median(walkTimes[1]);
    std::printf(
        "{\"chains\":%d,\"levels\":%d,\"nameBytes\":%d,\"siblings\":%d,\"defaultSeconds\":%.3f,"
        "\"oneWorkerSeconds\":%.3f,\"ratio\":%.2f,\"defaultWalkSeconds\":%.3f,\"oneWorkerWalkSeconds\":%.3f,"
        "\"walkRatio\":%.2f,\"defaultPeakRssKiB\":%ld,\"oneWorkerPeakRssKiB\":%ld,\"identical\":%s}\n",
        shape.chains, shape.levels, shape.nameBytes, shape.siblings, many, one, one > 0 ? many / one : 0.0, manyWalk,
        oneWalk, oneWalk > 0 ? manyWalk / oneWalk : 0.0, peak[0], peak[1], agree ? "true" : "false");

    platform::deleteTree(work);
    return ok && agree ? 0 : 1;
}
