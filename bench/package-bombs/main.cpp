// package-bombs: what hostile Debian packages in Downloads cost a scan, and
// how soon Stop ends a scan that reads them.
//
//   package-bombs --home DIR [--runs N] [--gib N]
//
// Scans DIR RUNS times (the store's floors, one worker per core), then writes
// nine packages into DIR/Downloads/harrowfen-bombs, each padded to 21 MB so
// the scan lists it:
// - four whose control archive (gzip, xz, zstd, bzip2) is a tar whose first
//   entry announces and holds GIB GiB of zeros before ./control (default: as
//   many as fit in a 4,000,000-byte control member, up to hundreds of GiB);
// - one layered: a control.tar.zst whose zstd streams unpack to GIB GiB of
//   empty gzip streams (20 bytes each, nothing in them) and then a gzip
//   stream of a tar with ./control (default: as many as fit in 4,000,000
//   bytes, about 46 GiB). A reader that stacks gzip on zstd works through all
//   of it while the tar reader is handed nothing;
// - four silent ones: a 4,000,000-byte control member (gzip, xz, zstd, bzip2)
//   of empty streams and then ./control: the most a decompressor can be made
//   to work through while it hands nothing on.
// Then it times reading each package's name alone (with the bytes unpacked by
// every decompression layer), scans RUNS times with the packages there, and
// presses Stop at 20, 40, 60 and 80 % of the slower of one scan with them and
// one without, timing from the press to the scan's end. The packages are
// removed at the end.
//
// One JSON line per measurement on standard output. The package database's
// real tools are asked (dpkg-query, rpm), as in a user's scan.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "disk/DiskScanner.h"
#include "disk/PackageFiles.h"
#include "disk/PackageFixtures.h"
#include "platform/PathText.h"

using namespace harrowfen;
using Clock = std::chrono::steady_clock;
using testing::Compression;

namespace {

constexpr std::uint64_t kChunkBytes = 64ull << 20;
constexpr std::size_t kMemberBytes = 4'000'000;
constexpr std::int64_t kFileBytes = 21'000'000;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// One whole scan as the store runs it; the seconds it took. With `stopAfter`,
// Stop is pressed that long after the start and `latency` gets the time from
// the press to the end (negative when the scan ended first).
double scanOnce(const std::string& home, std::optional<double> stopAfter = {}, double* latency = nullptr) {
    std::atomic<bool> stop{false};
    DiskScanner scanner({200'000'000, 20'000'000, 20'000'000, 0}, {}, {}, platform::SystemContext::forHome(home));
    scanner.isCancelled = [&stop] { return stop.load(); };
    const Clock::time_point start = Clock::now();
    std::atomic<bool> done{false};
    std::thread run([&] {
        scanner.run();
        done = true;
    });
    Clock::time_point pressed{};
    if (stopAfter) {
        const Clock::time_point at =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*stopAfter));
        while (!done && Clock::now() < at) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pressed = Clock::now();
        stop = true;
    }
    run.join();
    const Clock::time_point end = Clock::now();
    if (latency) *latency = done && pressed != Clock::time_point{} ? seconds(end - pressed) : 0.0;
    return seconds(end - start);
}

std::vector<double> scans(const std::string& home, int runs) {
    scanOnce(home);  // warm the cache
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(scanOnce(home));
    return times;
}

std::string list(const std::vector<double>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%.3f", i ? "," : "", values[i]);
        text += number;
    }
    return text + "]";
}

}  // namespace

int main(int argc, char** argv) {
    std::string home;
    int runs = 5;
    double gib = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--home") home = argv[i + 1];
        if (flag == "--runs") runs = std::atoi(argv[i + 1]);
        if (flag == "--gib") gib = std::atof(argv[i + 1]);
    }
    home = std::string(platform::withoutTrailingSlash(home));
    if (home.empty() || home[0] != '/' || runs < 1 || gib < 0) {
        std::fprintf(stderr, "usage: package-bombs --home ABSOLUTE_DIR [--runs N] [--gib N]\n");
        return 2;
    }

    const std::vector<double> without = scans(home, runs);
    std::printf("{\"scan\":\"without\",\"median\":%.3f,\"runs\":%s}\n", median(without), list(without).c_str());
    std::fflush(stdout);

    const std::string folder = home + "/Downloads/harrowfen-bombs";
    std::filesystem::create_directories(folder);
    struct Bomb {
        std::string label;
        Compression member;
        std::string controlArchive;
        double unpackedGiB;  // what a reader that read it all would unpack, before ./control
    };
    std::vector<Bomb> planned;
    const auto chunksFor = [&](std::size_t chunkSize) {
        return gib > 0 ? static_cast<std::uint64_t>(gib * 1024 * 1024 * 1024 / kChunkBytes)
                       : (kMemberBytes - 4096) / chunkSize;
    };
    const auto inGiB = [](std::uint64_t bytes) { return static_cast<double>(bytes) / (1ull << 30); };
    for (const Compression c : {Compression::gzip, Compression::xz, Compression::zstd, Compression::bzip2}) {
        const std::uint64_t chunks = chunksFor(testing::compressedZeros(c, kChunkBytes).size());
        planned.push_back({testing::compressionName(c), c,
                           testing::zeroFilledControlArchive(c, kChunkBytes, chunks, "bomb"),
                           inGiB(chunks * kChunkBytes)});
    }
    {
        const std::size_t chunk =
            testing::layeredControlArchive(Compression::zstd, Compression::gzip, kChunkBytes, 0, "bomb").size();
        const std::size_t rest =
            testing::layeredControlArchive(Compression::zstd, Compression::gzip, kChunkBytes, 1, "bomb").size() - chunk;
        const std::uint64_t chunks = chunksFor(rest);
        planned.push_back(
            {"layered", Compression::zstd,
             testing::layeredControlArchive(Compression::zstd, Compression::gzip, kChunkBytes, chunks, "bomb"),
             inGiB(chunks * kChunkBytes)});
    }
    for (const Compression c : {Compression::gzip, Compression::xz, Compression::zstd, Compression::bzip2}) {
        const std::string control = testing::tarOf({{"./control", testing::controlFor("bomb")}}, c);
        const std::size_t empty = testing::compressed(c, "").size();
        planned.push_back({std::string("silent-") + testing::compressionName(c), c,
                           testing::emptyStreams(c, (kMemberBytes - control.size()) / empty) + control, 0.0});
    }

    std::vector<std::string> bombs;
    for (const Bomb& bomb : planned) {
        const std::string deb = testing::debAround(bomb.controlArchive, bomb.member);
        const std::string path = folder + "/bomb-" + bomb.label + ".deb";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, deb.data(), deb.size()) != static_cast<ssize_t>(deb.size()) ||
            ::posix_fallocate(fd, 0, kFileBytes) != 0) {
            std::perror(path.c_str());
            return 1;
        }
        ::close(fd);
        bombs.push_back(path);
        DiskKnowledge::PackageReadCost cost;
        const Clock::time_point start = Clock::now();
        const std::optional<std::string> name = DiskKnowledge::debPackageName(path, {}, &cost);
        std::printf(
            "{\"read\":\"%s\",\"fillerGiB\":%.1f,\"controlMemberBytes\":%zu,\"seconds\":%.3f,\"name\":%s,"
            "\"layers\":%d,\"unpackedBytes\":%lld}\n",
            bomb.label.c_str(), bomb.unpackedGiB, bomb.controlArchive.size(), seconds(Clock::now() - start),
            name ? ("\"" + *name + "\"").c_str() : "null", cost.layers, static_cast<long long>(cost.unpackedBytes));
        std::fflush(stdout);
    }

    const std::vector<double> with = scans(home, runs);
    std::printf("{\"scan\":\"with the bombs\",\"median\":%.3f,\"runs\":%s,\"slowerBy\":%.3f}\n", median(with),
                list(with).c_str(), median(with) - median(without));
    std::fflush(stdout);

    const double span = std::max(median(with), median(without));
    double worst = 0;
    for (const double share : {0.2, 0.4, 0.6, 0.8}) {
        double latency = 0;
        const double total = scanOnce(home, share * span, &latency);
        worst = std::max(worst, latency);
        std::printf("{\"stopAt\":%.3f,\"scanSeconds\":%.3f,\"stopToEnd\":%.3f}\n", share * span, total, latency);
        std::fflush(stdout);
    }
    std::printf("{\"stopToEndWorst\":%.3f}\n", worst);

    for (const std::string& path : bombs) std::filesystem::remove(path);
    std::filesystem::remove(folder);
    return 0;
}
