// digest-rate: SHA-256 throughput of duplicate detection's digest on one core,
// from the page cache: full digests of one file (4 MiB reads into one reused
// buffer) and partial digests (first and last MiB).
//
//   digest-rate [--mib N] [--rounds N] [--dir DIR]
//
// Writes one file of N MiB (default 512) under DIR (default /tmp), reads it
// once to warm the cache, then prints one JSON line with MB/s (decimal) of the
// full digest and the microseconds of one partial digest. The file is removed.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "disk/FileDigest.h"

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    long mib = 512, rounds = 5;
    std::string dir = "/tmp";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--mib")
            mib = std::strtol(argv[i + 1], nullptr, 10);
        else if (flag == "--rounds")
            rounds = std::strtol(argv[i + 1], nullptr, 10);
        else if (flag == "--dir")
            dir = argv[i + 1];
    }
    std::string path = dir + "/digest-rate.XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0 || mib <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: digest-rate [--mib N] [--rounds N] [--dir DIR]\n");
        return 2;
    }
    std::vector<unsigned char> block(1 << 20);
    std::uint64_t x = 88172645463325252ull;
    for (long m = 0; m < mib; ++m) {
        for (auto& b : block) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            b = static_cast<unsigned char>(x);
        }
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) return 1;
    }
    ::close(fd);

    std::vector<unsigned char> buffer;
    harrowfen::digestFile(path, false, buffer);  // warm the cache
    double best = 0;
    for (long r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        const auto digest = harrowfen::digestFile(path, false, buffer);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (!digest) return 1;
        best = std::max(best, static_cast<double>(mib) * 1'048'576 / s / 1e6);
    }
    const int partialRounds = 200;
    const auto start = Clock::now();
    for (int r = 0; r < partialRounds; ++r) harrowfen::digestFile(path, true, buffer);
    const double partialUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / partialRounds;
    ::unlink(path.c_str());
    std::printf("{\"fileMiB\":%ld,\"fullDigestMBps\":%.0f,\"partialDigestMicroseconds\":%.0f}\n", mib, best, partialUs);
    return 0;
}
