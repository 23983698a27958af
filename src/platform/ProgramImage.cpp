#include "platform/ProgramImage.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/FileContent.h"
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

// The file process `image.pid` runs, open for reading through its
// /proc/PID/exe while that is still `image.file`; invalid otherwise.
UniqueFd openProgram(const ProgramImage& image) {
    UniqueFd fd(::open(("/proc/" + std::to_string(image.pid) + "/exe").c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return fd;
    const std::optional<FileStat> opened = statOf(fd.get());
    if (!opened || opened->type != FileType::regular || opened->id != image.file) fd.reset();
    return fd;
}

}  // namespace

std::optional<ProgramImage> programImage(std::int32_t pid) {
    if (pid <= 0) return std::nullopt;
    const std::string entry = "/proc/" + std::to_string(pid) + "/";
    // The identity alone, from cached attributes: a stalled file system the
    // process runs from cannot stall the caller here.
    const std::optional<FileId> file = systemProc().executableFile(pid);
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
        if (named && named->id == *file) {
            path = marked;
            replaced = false;
        }
    }
    return ProgramImage{*file, std::move(path), replaced, mounts->id, pid};
}

bool sameProgram(const ProgramImage& a, const ProgramImage& b) {
    if (a.file == b.file) return true;
    if (!(a.replaced || b.replaced) || a.path != b.path || a.mountNamespace != b.mountNamespace) return false;
    // An update writes the new file beside the old on the same file system;
    // there this program's own file reads without stalling.
    if (a.file.device != b.file.device) return false;
    const UniqueFd fileA = openProgram(a);
    const UniqueFd fileB = openProgram(b);
    return fileA.valid() && fileB.valid() && sameBytes(fileA.get(), fileB.get());
}

}  // namespace harrowfen::platform
