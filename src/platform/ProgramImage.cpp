#include "platform/ProgramImage.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/ProcFs.h"
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

namespace {

// What the magic link `path` leads to (the file or namespace itself, which
// may have no name any more).
std::optional<FileStat> statOfTarget(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    return statOf(fd.get());
}

}  // namespace

std::optional<ProgramImage> programImage(std::int32_t pid) {
    if (pid <= 0) return std::nullopt;
    const std::string entry = "/proc/" + std::to_string(pid) + "/";
    const std::optional<FileStat> file = statOfTarget(entry + "exe");
    const std::optional<FileStat> mounts = statOfTarget(entry + "ns/mnt");
    if (!file || !mounts) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::readlink((entry + "exe").c_str(), buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    const std::string marked(buffer, static_cast<std::size_t>(n));
    std::string path = withoutDeletedMark(marked);
    bool replaced = path.size() != marked.size();
    // A file whose name merely ends like the kernel's mark is still there
    // under that name.
    if (replaced) {
        const std::optional<FileStat> named = statNoFollow(marked);
        if (named && named->id == file->id) {
            path = marked;
            replaced = false;
        }
    }
    return ProgramImage{file->id, std::move(path), replaced, mounts->id};
}

bool sameProgram(const ProgramImage& a, const ProgramImage& b) {
    if (a.file == b.file) return true;
    return (a.replaced || b.replaced) && a.path == b.path && a.mountNamespace == b.mountNamespace;
}

}  // namespace harrowfen::platform
