/*
 * Renames a bundle that still carries the former name and relaunches the program from its new
 * place. destination() decides whether and where to move, moveWithoutReplacing() does the move,
 * and startRelaunch() starts a detached shell that waits for this process to end. run() chains the
 * three and exits only after a successful move.
 */
#include "update/BundleRename.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileStat.h"
#include "platform/MainBundle.h"
#include "platform/PathText.h"
#include "update/Log.h"

extern char** environ;

namespace harrowfen::BundleRename {

namespace {

constexpr std::string_view kTranslocated = "/AppTranslocation/";

}  // namespace

bool folderWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

std::optional<std::string> destination(const std::string& bundle, const FolderWritable& writable) {
    const std::string_view path = platform::withoutTrailingSlash(bundle);
    const auto name = platform::lastPathComponent(path);
    // For "/Applications/Marrowby.app/" the path is "/Applications/Marrowby.app", the name
    // "Marrowby.app", the folder "/Applications/" and the target "/Applications/Harrowfen.app"; a
    // bare name gives an empty folder, which is refused below.
    const std::string folder(path.substr(0, path.size() - name.size()));  // keeps its trailing "/"
    const std::string target = folder + std::string(kCurrentName);
    if (name != kFormerName) return std::nullopt;
    if (path.find(kTranslocated) != std::string_view::npos) return std::nullopt;
    if (folder.empty() || !writable(folder)) return std::nullopt;
    if (platform::statAt(AT_FDCWD, target.c_str())) return std::nullopt;
    return target;
}

bool moveWithoutReplacing(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE makes the rename fail instead of replacing, which covers anything that
    // appeared at the target after destination() looked.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool startRelaunch(const std::string& executable) {
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0) return false;
    bool started = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID) == 0;
    if (started) {
        std::string shell = "/bin/sh";
        std::string option = "-c";
        // "$0" is the executable passed as the next argument, so its path needs no quoting inside
        // the script; the sleep gives this process time to end first.
        std::string script = "sleep 1; exec \"$0\"";
        std::string argument = executable;
        char* argv[] = {shell.data(), option.data(), script.data(), argument.data(), nullptr};
        pid_t pid = -1;
        started = ::posix_spawn(&pid, shell.c_str(), nullptr, &attributes, argv, environ) == 0;
    }
    ::posix_spawnattr_destroy(&attributes);
    return started;
}

void run(const platform::MainBundle& main) {
    if (!main.runsFromBundle) return;
    const auto target = destination(main.location);
    if (!target) return;
    if (!moveWithoutReplacing(main.location, *target)) {
        qCDebug(logUpdate) << "the bundle could not be renamed to" << target->c_str() << ":" << std::strerror(errno);
        return;
    }
    if (!startRelaunch(platform::executableInBundle(*target))) {
        qCDebug(logUpdate) << "the renamed bundle could not be started";
    }
    ::_exit(0);
}

}  // namespace harrowfen::BundleRename
