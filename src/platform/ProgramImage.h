#pragma once
// Which program file a process runs, as the kernel tells it, so that one
// process can tell whether another runs this same program.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileStat.h"

namespace harrowfen::platform {

struct ProgramImage {
    // The executable file itself (st_dev, st_ino), also after it was removed.
    FileId file;
    // The path it was started from, the kernel's deleted mark removed.
    std::string path;
    // The kernel marks the path deleted: the file was removed there, or
    // replaced by another, since the process started.
    bool replaced = false;
    // The process's tree of mounts, in which `path` names the file.
    FileId mountNamespace;
    // The process, whose /proc/PID/exe reads the file's bytes.
    std::int32_t pid = 0;
};

// The program image of process `pid`, from /proc; none when it cannot be read
// (the process has ended, is a kernel thread, or belongs to another user).
std::optional<ProgramImage> programImage(std::int32_t pid);

// Whether `a` and `b` run the same program: the same file; or files that
// stood at the same path in the same tree of mounts, one of them since
// replaced there (the program was installed anew while the older process ran
// on), on the same file system, holding the same bytes (read through each
// process's /proc/PID/exe, while it is still that file). A path marked
// deleted proves nothing by itself: a program of the same user can run a file
// of its own under any path (mounted over it in a namespace of its own,
// reached through /proc/PID/root) and then remove it. Reads at most both
// files once, which the equal sizes bound by this program's own size.
bool sameProgram(const ProgramImage& a, const ProgramImage& b);

}  // namespace harrowfen::platform
