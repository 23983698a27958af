/*
 * Decides whether the executable lies in a NAME.app bundle and reads that bundle's Info.plist
 * values. bundleOfExecutable strips the fixed suffix and checks what remains. describeMainBundle
 * uses it to choose the location and fill info. mainBundle runs that once for this process, from
 * the path of its executable.
 */
#include "platform/MainBundle.h"

#include <unistd.h>

#include "platform/PathText.h"
#include "platform/ProcFs.h"
#include "platform/PropertyList.h"

namespace harrowfen::platform {

namespace {

constexpr std::string_view kBundleExtension = ".app";
constexpr std::string_view kExecutableInBundle = "/bin/Harrowfen";

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // "/bin" gives "/", and a path without a slash gives an empty folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

BundleInfo readBundleInfo(const std::string& bundle) {
    BundleInfo info;
    const auto list = readPropertyList(bundle + "/Info.plist");
    // A list that cannot be read or is not a dictionary leaves all four values absent.
    if (!list.isDictionary()) return info;
    info.shortVersion = PropertyList::asString(list.value("CFBundleShortVersionString"));
    info.buildVersion = PropertyList::asString(list.value("CFBundleVersion"));
    info.updateFeed = PropertyList::asString(list.value(kUpdateFeedKey));
    info.updatePublicKey = PropertyList::asString(list.value(kUpdatePublicKeyKey));
    return info;
}

std::string executableInBundle(const std::string& bundle) { return bundle + std::string(kExecutableInBundle); }

std::optional<std::string> bundleOfExecutable(const std::string& executable) {
    if (!executable.ends_with(kExecutableInBundle)) return std::nullopt;
    // "/opt/X.app/bin/Harrowfen" leaves "/opt/X.app", whose last component "X.app" is checked
    // below.
    std::string bundle = executable.substr(0, executable.size() - kExecutableInBundle.size());
    const auto name = lastPathComponent(bundle);
    // A relative bundle path, or a name that is only ".app" or lacks that ending, does not count
    // as a bundle.
    if (!bundle.starts_with('/') || name.size() <= kBundleExtension.size() || !name.ends_with(kBundleExtension)) {
        return std::nullopt;
    }
    return bundle;
}

MainBundle describeMainBundle(const std::string& executable) {
    MainBundle main;
    main.executable = executable;
    if (auto bundle = bundleOfExecutable(executable)) {
        main.location = std::move(*bundle);
        main.runsFromBundle = true;
        main.info = readBundleInfo(main.location);
    } else {
        main.location = folderOf(executable);
    }
    return main;
}

const MainBundle& mainBundle() {
    // A function-local static is initialised once even across threads. An unknown executable path
    // becomes "", which gives an empty location and no bundle.
    static const MainBundle main = describeMainBundle(executablePath(::getpid()).value_or(std::string()));
    return main;
}

}  // namespace harrowfen::platform
