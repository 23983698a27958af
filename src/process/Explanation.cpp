#include <string>
#include <utility>

#include "model/Util.h"
#include "process/ProcessKnowledge.h"

namespace harrowfen::ProcessKnowledge {

namespace {

struct Texts {
    std::string what;
    std::string loss;
};

// Where the system's packages install programs. Plain text prefixes:
// everything under "/usr/local" counts as a system path too.
bool isSystemPath(std::string_view path) {
    return path.starts_with("/usr/") || path.starts_with("/bin/") || path.starts_with("/sbin/") ||
           path.starts_with("/lib/") || path.starts_with("/lib64/");
}

// Software installed on this machine outside the system's packages.
bool isLocalPath(std::string_view path) { return path.starts_with("/usr/local"); }

// A systemd: the init system or a service manager of a user.
bool isSystemd(const ProcInfo* process, std::uint32_t currentUid) {
    return process && process->name == "systemd" && process->nameTrusted(currentUid);
}

// The user's own service manager (`systemd --user`), which also takes over
// the user's processes whose parent ended. Another account's (the login
// screen's) is not "your session's".
bool isUserServiceManager(const ProcInfo* parent, std::uint32_t currentUid) {
    return isSystemd(parent, currentUid) && parent->pid != 1 && parent->uid == currentUid;
}

// What systemd started: a service. A program that a shell, cron or another
// program of the system started is no service, whoever owns it.
bool isService(const ProcInfo& process, const ProcInfo* parent, std::uint32_t currentUid) {
    return process.ppid == 1 || isSystemd(parent, currentUid);
}

// The first process (PID 1), named by what it is: systemd on most desktops,
// another init elsewhere (OpenRC's or SysV's init, runit), or in a container
// whatever runs first there (tini, dumb-init, a shell). Empty when the process
// is not PID 1's child or PID 1 is not in the snapshot (/proc mounted with
// hidepid, say): nothing is known of it then.
std::string_view initName(const ProcInfo& process, const ProcInfo* parent) {
    if (process.ppid != 1 || !parent || parent->pid != 1) return {};
    return parent->name;
}

// Who starts a service again: its parent when that is a service manager of
// systemd, else PID 1 by its name; "The init system" (a sentence begins with it) when it is not known.
std::string serviceRestarter(const ProcInfo& process, const ProcInfo* parent, std::uint32_t currentUid) {
    if (isSystemd(parent, currentUid)) return "systemd";
    const std::string_view init = initName(process, parent);
    return init.empty() ? std::string("The init system") : std::string(init);
}

// An empty home folder would be a prefix of every path.
bool isInHome(std::string_view path, std::string_view home) { return !home.empty() && path.starts_with(home); }

// Helper processes named after their application, tested on the end of the
// name (exact, case-sensitive), first match wins.
std::optional<Texts> helperDescription(std::string_view name, const std::optional<std::string>& appName) {
    std::string owner;
    if (appName) {
        owner = *appName;
    } else {
        const auto helper = name.find(" Helper");
        owner = std::string(name.substr(0, helper));
    }
    if (name.ends_with("(Renderer)"))
        return Texts{"A renderer for one tab, window or extension of " + owner +
                         ". Chromium/Electron apps run one per page to isolate crashes.",
                     "That tab/window in " + owner + " crashes and shows a reload prompt."};
    if (name.ends_with("(GPU)"))
        return Texts{owner + "'s graphics process (draws all its windows with the GPU).",
                     owner + "'s windows flicker while it restarts."};
    if (name.ends_with("(Plugin)"))
        return Texts{"A plugin/extension process for " + owner + ".",
                     "The plugin stops; " + owner + " may restart it."};
    if (name.ends_with(" Helper"))
        return Texts{"A utility process for " + owner + " (network, storage or audio).",
                     owner + " may lose a feature until it restarts it."};
    return std::nullopt;
}

// The last rule: the path as it is known. A path the process gave itself
// must not read as the place of its program.
std::string unknownProcess(const ProcInfo& process) {
    if (process.path.empty()) return "Process at (path hidden).";
    switch (process.pathSource) {
        case PathSource::commandLine:
            return "A process that calls itself " + process.path +
                   " on its command line \u2014 its program file can't be read, so the name is unchecked.";
        case PathSource::processName:
            return "A process that calls itself " + process.path +
                   " \u2014 its program file can't be read, so the name is unchecked.";
        case PathSource::executableReplaced:
            return "A process started from " + process.path +
                   " \u2014 that file was replaced or removed since (an update does this), so the name is "
                   "unchecked.";
        case PathSource::executableElsewhere:
            return "A process started from " + process.path +
                   " as it sees its files \u2014 here that path is another file or none (it runs with mounts of its "
                   "own, as in a container or sandbox), so the name is unchecked.";
        case PathSource::executable:
            break;
    }
    return "Process at " + process.path + ".";
}

Texts whatAndLoss(const ProcInfo& process, const ProcInfo* parent, bool isApp,
                  const std::optional<std::string>& appName, const SystemFacts& facts) {
    if (process.pid == facts.ownPid)
        return {"Harrowfen \u2014 the app you have open, showing you this list.",
                "Harrowfen closes, and its scan results are gone until you scan again."};
    // Names and paths a process of the user gave itself pick no row and no
    // place: it is explained as a process that calls itself so.
    const bool trusted = process.nameTrusted(facts.uid);
    if (trusted) {
        if (auto row = knownProcessOf(process, parent, facts.uid))
            return {std::string(row->what), std::string(row->loss)};
        if (auto helper = helperDescription(process.name, appName)) return std::move(*helper);
    }
    if (isApp)
        return {appName.value_or(process.name) + " \u2014 an app you have open.",
                "The app closes. It's asked to quit politely, so it can prompt you to save."};
    if (!trusted) return {unknownProcess(process), "Whatever it is doing stops."};
    if (appName && process.bundlePath)
        return {"A background part of " + *appName + " (helper, service or extension).",
                *appName + " may lose a feature or restart this helper automatically."};
    if (isLocalPath(process.path))
        return {"A command-line program or server installed locally, outside the system's packages (" +
                    Fmt::displayPath(process.path, facts.home) + ").",
                "That program stops. If it's an enabled systemd service, it starts again at next boot or login."};
    if (isSystemPath(process.path)) {
        if (isSystemAccount(process.uid) && isService(process, parent, facts.uid))
            return {"A system service from the system's packages (" + process.path + ").",
                    "The service stops. " + serviceRestarter(process, parent, facts.uid) +
                        " starts it again only if the service is set to restart, so quitting may not save memory."};
        return {"A program installed by the system's packages (" + process.path + ").",
                "That program stops and its memory is freed."};
    }
    if (isInHome(process.path, facts.home))
        return {"A program running from your home folder (" + Fmt::displayPath(process.path, facts.home) +
                    ") \u2014 likely a dev tool or something you built.",
                "That program stops."};
    return {unknownProcess(process), "Whatever it is doing stops."};
}

std::string whoStarted(const ProcInfo& process, const ProcInfo* parent, const ProcInfo* responsible, bool isApp,
                       const LaunchItem* launch, const SystemFacts& facts) {
    const std::string& home = facts.home;
    if (launch) {
        const bool atBoot = launch->scope.find("Daemon") != std::string::npos;
        return "launchd, from the " + launch->scope + " \u201C" + launch->label + "\u201D (" +
               Fmt::displayPath(launch->file, home) + "). It starts automatically at " + (atBoot ? "boot" : "login") +
               ".";
    }
    if (responsible && responsible->pid != process.pid)
        return "Spawned for " + responsible->appName.value_or(responsible->name) + " (PID " +
               std::to_string(responsible->pid) + ") \u2014 it counts toward that app.";
    if (process.ppid == 0) return "The kernel started it: it is the system's first process.";
    const bool userManager = isUserServiceManager(parent, facts.uid);
    if (process.ppid == 1 || userManager) {
        if (isApp)
            return "You \u2014 opened as an app (the desktop's launcher, the file manager or an autostart entry "
                   "hands the launch to the session).";
        if (userManager)
            return "systemd --user \u2014 your session's service manager (PID " + std::to_string(parent->pid) +
                   ") started it, or took it over when the program that started it ended.";
        const std::string_view init = initName(process, parent);
        const std::string initSystem =
            init.empty() ? std::string("The init system (PID 1)") : std::string(init) + " \u2014 the init system";
        if (isSystemAccount(process.uid)) return initSystem + " runs this system service.";
        return initSystem + " started it, or took it over when the program that started it ended.";
    }
    if (parent) {
        if (isShell(parent->name))
            return "A command typed in a terminal (parent: " + parent->name + ", PID " + std::to_string(parent->pid) +
                   ").";
        return parent->appName.value_or(parent->name) + " (PID " + std::to_string(parent->pid) + ") started it.";
    }
    return "Parent PID " + std::to_string(process.ppid) + ".";
}

}  // namespace

ProcessExplanation explain(const ProcInfo& process, const ProcInfo* parent, const ProcInfo* responsible, bool isApp,
                           const std::optional<std::string>& appName, const LaunchItem* launch,
                           const SystemFacts& facts) {
    Texts texts = whatAndLoss(process, parent, isApp, appName, facts);
    ProcessExplanation result;
    result.what = std::move(texts.what);
    result.who = whoStarted(process, parent, responsible, isApp, launch, facts);
    result.loss = std::move(texts.loss);

    if (process.uid != facts.uid) {
        result.loss = std::string("Owned by ") + (process.uid == 0 ? "the system (root)" : "another user") +
                      " \u2014 can't be quit from here. " + result.loss;
        result.safety = Safety::risky;
    } else if (process.nameTrusted(facts.uid) && isProtected(process.name)) {
        result.safety = Safety::risky;
    } else if (process.pid == facts.ownPid || process.pid <= 1) {
        // The program itself, and pids that would signal whole process groups.
        result.safety = Safety::risky;
    } else if (!process.pathChecked()) {
        // What it is can't be told: review before quitting.
        result.safety = Safety::caution;
    } else if (isSystemPath(process.path) || isApp) {
        result.safety = Safety::caution;
    } else if (process.name.find("Renderer") != std::string::npos ||
               process.name.find("WebContent") != std::string::npos) {
        result.safety = Safety::caution;
    } else {
        result.safety = Safety::safe;
    }
    // The one quit test, so that the inspector and the quit operation agree.
    result.canQuit = process.isQuittable(facts.uid, facts.ownPid);
    return result;
}

}  // namespace harrowfen::ProcessKnowledge
