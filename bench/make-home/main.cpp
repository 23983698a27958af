// make-home: writes a synthetic developer home folder, the same one for the
// same seed and size, for measuring scans against other tools.
//
//   make-home --out DIR [--size small|large] [--seed N]
//
// small: about 50,000 entries; large: about 1,000,000 entries, under 6 GB on
// disk. What it holds: known locations and caches (many small files and a few
// big allocated ones), projects with node_modules, build and target folders and
// .git, downloads with installers and archives (an unpacked folder beside
// some), large files (posix_fallocate: real allocation, unique sizes), duplicate
// sets of 20 MB and more (written content, copies made with copy_file_range),
// same-size files that differ only in the middle, only in the first MiB or only
// in the last MiB, hard links, symbolic links (two looping), names with spaces
// and with invalid UTF-8. Every size at or above 20 MB is kept away from the
// 20,000,000-byte floor, so logical and allocated sizes fall on the same side.
//
// Duplicates are placed only where the scanner looks (outside Library, the
// known locations, the Trash, .git and artifact folders), so a peer that walks
// everything finds the same sets at a 20 MB floor.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t MB = 1'000'000;
constexpr std::int64_t MiB = 1'048'576;

struct Rng {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::int64_t below(std::int64_t n) { return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int perThousand) { return below(1000) < perThousand; }
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make-home: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

class Home {
public:
    Home(std::string root, std::uint64_t seed) : m_root(std::move(root)), m_rng{seed} {}

    std::int64_t entries = 0;
    std::int64_t written = 0;
    std::int64_t allocated = 0;

    std::string at(const std::string& rel) const { return m_root + "/" + rel; }

    void folder(const std::string& rel) {
        std::string path = at(rel);
        for (std::size_t i = m_root.size() + 1; i <= path.size(); ++i) {
            if (i != path.size() && path[i] != '/') continue;
            const std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0755) == 0)
                ++entries;
            else if (errno != EEXIST)
                fail("mkdir " + part);
        }
    }

    void parentOf(const std::string& rel) {
        const auto slash = rel.rfind('/');
        if (slash != std::string::npos) folder(rel.substr(0, slash));
    }

    // A file of `size` bytes of content drawn from `seed` (the same seed and
    // size give the same bytes). `flip`: offsets whose byte is inverted.
    void content(const std::string& rel, std::int64_t size, std::uint64_t seed,
                 const std::vector<std::int64_t>& flip = {}) {
        parentOf(rel);
        const int fd = ::open(at(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) fail("create " + rel);
        ++entries;
        Rng bytes{seed};
        std::vector<std::uint64_t> block(static_cast<std::size_t>(MiB / 8));
        for (std::int64_t off = 0; off < size; off += MiB) {
            for (auto& word : block) word = bytes.next();
            auto* raw = reinterpret_cast<unsigned char*>(block.data());
            for (std::int64_t f : flip)
                if (f >= off && f < off + MiB) raw[f - off] ^= 0xFF;
            const std::int64_t n = std::min(MiB, size - off);
            if (::write(fd, raw, static_cast<std::size_t>(n)) != n) fail("write " + rel);
        }
        ::close(fd);
        written += size;
    }

    void copy(const std::string& from, const std::string& to) {
        parentOf(to);
        const int in = ::open(at(from).c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(at(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (in < 0 || out < 0) fail("copy " + from + " to " + to);
        ++entries;
        struct stat st {};
        ::fstat(in, &st);
        std::int64_t left = st.st_size;
        while (left > 0) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
            if (n <= 0) fail("copy_file_range " + to);
            left -= n;
        }
        ::close(in);
        ::close(out);
        written += st.st_size;
    }

    // Allocated on disk (reads as zeros); sizes used once each, so never a duplicate.
    void allocate(const std::string& rel, std::int64_t size) {
        parentOf(rel);
        const int fd = ::open(at(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) fail("create " + rel);
        ++entries;
        if (::posix_fallocate(fd, 0, size) != 0) fail("posix_fallocate " + rel);
        ::close(fd);
        allocated += size;
    }

    void text(const std::string& rel, const std::string& body) {
        parentOf(rel);
        const int fd = ::open(at(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) fail("create " + rel);
        ++entries;
        if (!body.empty() && ::write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size()))
            fail("write " + rel);
        ::close(fd);
        written += static_cast<std::int64_t>(body.size());
    }

    void symlink(const std::string& target, const std::string& rel) {
        parentOf(rel);
        if (::symlink(target.c_str(), at(rel).c_str()) != 0) fail("symlink " + rel);
        ++entries;
    }

    void hardlink(const std::string& from, const std::string& rel) {
        parentOf(rel);
        if (::link(at(from).c_str(), at(rel).c_str()) != 0) fail("link " + rel);
        ++entries;
    }

    // A tree of about `budget` entries of small files below `rel`: most empty,
    // some up to 1,000 bytes, a few up to 40 KB.
    void tree(const std::string& rel, std::int64_t budget, const char* const* names, int nameCount, int depth = 0) {
        folder(rel);
        if (budget <= 0) return;
        std::int64_t files = std::min<std::int64_t>(budget, depth >= 9 ? budget : 2 + m_rng.below(14));
        for (std::int64_t i = 0; i < files; ++i) smallFile(rel + "/" + name(names, nameCount, i));
        budget -= files;
        if (budget <= 0) return;
        const std::int64_t subs = std::min<std::int64_t>(budget, 1 + m_rng.below(4));
        for (std::int64_t i = 0; i < subs; ++i) {
            const std::int64_t share = budget / (subs - i);
            budget -= share;
            tree(rel + "/" + folderName(i), share - 1, names, nameCount, depth + 1);
        }
    }

    Rng& rng() { return m_rng; }

private:
    std::string name(const char* const* names, int count, std::int64_t i) {
        std::string n = names[m_rng.below(count)];
        const auto dot = n.find('.');
        std::string stem = n.substr(0, dot), ext = dot == std::string::npos ? "" : n.substr(dot);
        if (m_rng.chance(30))
            stem += " " + std::to_string(i);  // a space
        else
            stem += "-" + std::to_string(i);
        if (m_rng.chance(2)) stem += "-caf\xE9";  // invalid UTF-8 (Latin-1 é)
        return stem + ext;
    }

    std::string folderName(std::int64_t i) {
        static const char* const words[] = {"lib",      "src", "dist", "core",  "utils", "assets", "test", "docs",
                                            "internal", "esm", "cjs",  "types", "data",  "cache",  "v2"};
        std::string n = words[m_rng.below(std::size(words))] + std::string(1, '-') + std::to_string(i);
        if (m_rng.chance(20)) n += " old";
        return n;
    }

    void smallFile(const std::string& rel) {
        const int fd = ::open(at(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) fail("create " + rel);
        ++entries;
        const std::int64_t roll = m_rng.below(1000);
        std::int64_t size = 0;
        if (roll >= 990)
            size = 8'000 + m_rng.below(32'000);
        else if (roll >= 800)
            size = 1 + m_rng.below(1'000);
        if (size > 0) {
            static std::vector<char> fill(40'000);
            for (std::int64_t i = 0; i < size; i += 8) {
                const std::uint64_t w = m_rng.next();
                std::memcpy(&fill[static_cast<std::size_t>(i)], &w,
                            static_cast<std::size_t>(std::min<std::int64_t>(8, size - i)));
            }
            if (::write(fd, fill.data(), static_cast<std::size_t>(size)) != size) fail("write " + rel);
            written += size;
        }
        ::close(fd);
    }

    std::string m_root;
    Rng m_rng;
};

const char* const kJsNames[] = {"index.js", "index.d.ts", "package.json", "README.md",    "LICENSE",     "util.js",
                                "main.mjs", "types.d.ts", "cli.js",       "CHANGELOG.md", "helpers.cjs", "map.js.map"};
const char* const kCacheNames[] = {"entry", "blob.bin", "index", "data_0", "f_000", "chunk.tmp", "meta.json"};
const char* const kGitNames[] = {"pack", "obj", "idx", "ref", "HEAD", "ORIG_HEAD"};
const char* const kDocNames[] = {"notes.md",    "photo.jpg",     "scan.pdf",  "draft.docx",
                                 "budget.xlsx", "recording.m4a", "slide.key", "todo.txt"};
const char* const kSrcNames[] = {"main.cpp", "util.h", "app.ts", "lib.rs", "mod.go", "view.swift", "test.py"};

}  // namespace

int main(int argc, char** argv) {
    std::string out, size = "small";
    std::uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--out")
            out = argv[i + 1];
        else if (flag == "--size")
            size = argv[i + 1];
        else if (flag == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    if (out.empty() || (size != "small" && size != "large")) {
        std::fprintf(stderr, "usage: make-home --out DIR [--size small|large] [--seed N]\n");
        return 2;
    }
    if (::mkdir(out.c_str(), 0755) != 0) fail("mkdir " + out + " (must not exist yet)");

    const bool large = size == "large";
    const std::int64_t n = large ? 1'085'000 : 54'000;  // target entries (about 1,000,000 and 50,000 made)
    // Bulk content scales with the tree: the small tree holds a quarter.
    const std::int64_t bulk = large ? 4 : 1;
    Home h(out, seed);

    // ---- known locations and caches (measured by their own walks)
    h.tree("Library/Caches/Homebrew/downloads", n * 3 / 100, kCacheNames, std::size(kCacheNames));
    h.tree("Library/Caches/com.google.Chrome/Default/Cache", n * 4 / 100, kCacheNames, std::size(kCacheNames));
    h.tree("Library/Caches/pip/http", n * 2 / 100, kCacheNames, std::size(kCacheNames));
    h.tree("Library/Developer/Xcode/DerivedData/Weather-bqzcfxdvkslmvh/Build", n * 4 / 100, kCacheNames,
           std::size(kCacheNames));
    h.tree("Library/Application Support/Slack/IndexedDB", n * 2 / 100, kCacheNames, std::size(kCacheNames));
    h.tree(".npm/_cacache/content-v2/sha512", n * 5 / 100, kCacheNames, std::size(kCacheNames));
    h.tree(".gradle/caches/modules-2/files-2.1", n * 2 / 100, kCacheNames, std::size(kCacheNames));
    h.tree(".cache/huggingface/hub", n * 1 / 100, kCacheNames, std::size(kCacheNames));
    h.tree(".cargo/registry/src/index.crates.io", n * 2 / 100, kSrcNames, std::size(kSrcNames));
    h.tree("go/pkg/mod/github.com", n * 2 / 100, kSrcNames, std::size(kSrcNames));
    h.allocate("Library/Caches/Homebrew/downloads/node--22.bottle.tar.gz", 30 * MB * bulk + 1'234);
    h.allocate("Library/Developer/Xcode/DerivedData/Weather-bqzcfxdvkslmvh/Index.noindex/store.db",
               35 * MB * bulk + 4'321);
    h.allocate(".ollama/models/blobs/sha256-6a0746a1ec1aef3e7ec53868f220ff6e389f6f8ef87a01d77c96807de94ca2aa",
               50 * MB * bulk + 777);
    h.allocate(".local/share/Trash/files/old backup.zip", 15 * MB * bulk + 5'555);
    h.text(".local/share/Trash/info/old backup.zip.trashinfo",
           "[Trash Info]\nPath=/home/u/old%20backup.zip\nDeletionDate=2026-01-01T10:00:00\n");

    // ---- projects
    const int projects = large ? 24 : 4;
    for (int p = 0; p < projects; ++p) {
        const std::string dir = "Projects/app-" + std::to_string(p);
        h.text(dir + "/package.json", "{\"name\":\"app-" + std::to_string(p) + "\",\"version\":\"1.0.0\"}\n");
        h.tree(dir + "/node_modules", n * 40 / 100 / projects, kJsNames, std::size(kJsNames));
        h.tree(dir + "/src", n * 4 / 100 / projects, kSrcNames, std::size(kSrcNames));
        h.tree(dir + "/.git/objects", n * 7 / 100 / projects, kGitNames, std::size(kGitNames));
        h.text(dir + "/.git/HEAD", "ref: refs/heads/main\n");
        h.symlink("../package.json", dir + "/node_modules/.package-link");
    }
    // Artifact folders of 50 MB and more.
    h.allocate("Projects/app-0/node_modules/sharp/build/Release/sharp.node", 13 * MB * bulk + 1'111);
    h.text("Projects/engine/CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(engine)\n");
    h.tree("Projects/engine/src", n / 200, kSrcNames, std::size(kSrcNames));
    h.allocate("Projects/engine/build/libengine.a", 16 * MB * bulk + 2'222);
    h.tree("Projects/engine/build/CMakeFiles", n / 200, kCacheNames, std::size(kCacheNames));
    h.text("Projects/rusty/Cargo.toml", "[package]\nname = \"rusty\"\nversion = \"0.1.0\"\n");
    h.allocate("Projects/rusty/target/debug/rusty", 15 * MB * bulk + 3'333);
    h.tree("Projects/rusty/target/debug/deps", n / 200, kCacheNames, std::size(kCacheNames));
    h.text("Projects/ml/.venv/pyvenv.cfg", "home = /usr/bin\nversion = 3.11.2\n");
    h.allocate("Projects/ml/.venv/lib/python3.11/site-packages/torch/lib/libtorch_cpu.so", 14 * MB * bulk + 4'444);
    // A build folder without a marker is walked like any other folder.
    h.tree("Projects/notes/build", n / 500, kDocNames, std::size(kDocNames));

    // ---- documents, pictures, music: walked file by file
    h.tree("Documents", n * 8 / 100, kDocNames, std::size(kDocNames));
    h.tree("Pictures/Photos Library", n * 3 / 100, kDocNames, std::size(kDocNames));
    h.tree(".config", n / 100, kDocNames, std::size(kDocNames));

    // ---- downloads: installers and archives, an unpacked folder beside some
    h.allocate("Downloads/Docker.dmg", 11 * MB * bulk + 5'001);
    h.allocate("Downloads/Xcode_16.2.xip", 22 * MB * bulk + 5'002);
    h.allocate("Downloads/ubuntu-24.04-arm64.iso", 52 * MB * bulk + 5'003);
    h.allocate("Downloads/project.zip", 24 * MB + 5'004);
    h.tree("Downloads/project", n / 500, kSrcNames, std::size(kSrcNames));
    h.allocate("Downloads/archive.tar.gz", 33 * MB + 5'005);
    h.tree("Downloads/archive.tar", n / 1000, kSrcNames, std::size(kSrcNames));
    h.allocate("Downloads/Zoom.pkg", 27 * MB + 5'006);
    h.allocate("Downloads/small.zip", 3 * MB + 5'007);  // below every floor

    // ---- large files: allocated, unique sizes
    h.allocate("VMs/Windows11.vhdx", 100 * MB * bulk + 6'001);
    h.allocate("Models/llama-3-8b.Q4.gguf", 75 * MB * bulk + 6'002);
    h.allocate("Movies/Conference talk.mov", 58 * MB * bulk + 6'003);
    h.allocate("Movies/Screen Recording 2026-03-01.mov", 210 * MB + 6'004);  // above 200 MB in both sizes

    // ---- duplicate sets (content written once, then copied)
    const std::int64_t demoSize = 45 * MB * bulk + 101;
    h.content("Movies/Product Demo.mov", demoSize, 1001);
    h.copy("Movies/Product Demo.mov", "Desktop/Product Demo copy.mov");
    h.copy("Movies/Product Demo.mov", "Downloads/Product Demo (1).mov");
    h.content("Downloads/dataset.zip", 64 * MB + 202, 1002);
    h.copy("Downloads/dataset.zip", "Downloads/dataset (1).zip");
    h.tree("Downloads/dataset", n / 1000, kDocNames, std::size(kDocNames));
    h.content("Documents/Reports/annual report.pdf", 24 * MB + 303, 1003);
    h.copy("Documents/Reports/annual report.pdf", "Desktop/annual report.pdf");
    h.copy("Documents/Reports/annual report.pdf", "Documents/Archive/2025/annual report.pdf");
    h.copy("Documents/Reports/annual report.pdf", "Projects/engine/docs/annual report.pdf");
    h.content("Projects/weights/weights.bin", 24 * MB * bulk + 404, 1004);
    h.copy("Projects/weights/weights.bin", "Models/weights-backup.bin");
    h.content("Music/caf\xE9 live.wav", 30 * MB + 505, 1005);  // invalid UTF-8 in both names
    h.copy("Music/caf\xE9 live.wav", "Downloads/caf\xE9 live.wav");
    // A hard link is the same file, never a duplicate; the separate copy is.
    h.content("Videos/raw.mkv", 40 * MB + 606, 1006);
    h.hardlink("Videos/raw.mkv", "Videos/raw link.mkv");
    h.copy("Videos/raw.mkv", "Archive/raw.mkv");
    // Two identical pairs of one size.
    h.content("Archive/pair/a1.bin", 21 * MB + 707, 1007);
    h.copy("Archive/pair/a1.bin", "Archive/pair/a2.bin");
    h.content("Archive/pair/b1.bin", 21 * MB + 707, 1008);
    h.copy("Archive/pair/b1.bin", "Archive/pair/b2.bin");

    // ---- same size, different content: only in the middle, only in the
    // first MiB, only in the last MiB, or everywhere.
    const std::int64_t near = 30 * MB + 808;
    h.content("Archive/near/base.iso", near, 2001);
    h.content("Archive/near/middle.iso", near, 2001, {near / 2});
    h.content("Archive/near/head.iso", near, 2001, {100});
    h.content("Archive/near/tail.iso", near, 2001, {near - 100});
    for (int i = 0; i < 6; ++i)
        h.content("Archive/distinct/part " + std::to_string(i) + ".bin", 25 * MB + 909, 3000 + i);

    // ---- symbolic links: to a big file (never followed), dangling, looping
    h.symlink("../Movies/Product Demo.mov", "Documents/latest demo.mov");
    h.symlink("/nonexistent/target", "Documents/dangling");
    h.symlink(".", "Documents/loop");
    h.symlink("ping", "Documents/pong");
    h.symlink("pong", "Documents/ping");

    std::printf("{\"root\":\"%s\",\"entries\":%lld,\"written\":%lld,\"allocated\":%lld}\n", out.c_str(),
                static_cast<long long>(h.entries), static_cast<long long>(h.written),
                static_cast<long long>(h.allocated));
    return 0;
}
