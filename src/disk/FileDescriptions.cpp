// DiskScanner::describeFile: the texts of one loose file.

#include <QString>
#include <QUrl>

#include "disk/FileDescriptions.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "disk/DiskScanner.h"
#include "disk/FileTypes.h"
#include "disk/InstalledPackages.h"
#include "disk/Log.h"
#include "disk/PackageFiles.h"
#include "model/Util.h"
#include "platform/PathFacts.h"
#include "platform/PathText.h"
#include "platform/Utf8.h"

namespace harrowfen {

namespace {

// Finds the parent folder from the last slash: "/a/b" gives "/a", "/a" gives "/", and a path with
// no slash gives an empty view. The result points into `path`, so it must not outlive it.
std::string_view parentOf(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Returns the first app, in the order of `installed`, whose key and the file's installer stem
// share a prefix either way. It returns null when the stem has fewer than 4 characters or nothing
// matches. The pointer points into `installed`.
const DiskKnowledge::InstalledApp* installedAppFor(std::string_view fileName,
                                                   const std::vector<DiskKnowledge::InstalledApp>& installed) {
    const std::string stem = DiskKnowledge::installerStem(fileName);
    if (platform::characterCount(stem) < 4) return nullptr;
    for (const DiskKnowledge::InstalledApp& app : installed) {
        // A key that extends the stem matches at any length. A stem that extends the key needs a
        // key of at least 4 characters: the stem "vlcsetup" matches the key "vlcs" but not "vlc".
        if (app.key.starts_with(stem) || (stem.starts_with(app.key) && platform::characterCount(app.key) > 3))
            return &app;
    }
    return nullptr;
}

}  // namespace

std::string DiskKnowledge::downloadHost(const std::vector<std::string>& origins) {
    if (origins.empty()) return {};
    const std::string& first = origins.front();
    // StrictMode makes a malformed first origin invalid rather than repaired, and an invalid one
    // yields no host. Later origins are never looked at.
    const QUrl url(QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size())), QUrl::StrictMode);
    if (!url.isValid()) return {};
    // Decoded, a host of look-alike letters passes for a well-known name.
    return url.host(QUrl::EncodeUnicode).toStdString();
}

void DiskKnowledge::describeInstalledPackage(CleanItem& item, std::string_view package) {
    const std::string name(package);
    // The new sentence is appended to what the item already says, but the loss text is replaced
    // outright.
    item.whatItIs += " Holds the package " + name + ", which is already installed.";
    item.lossIfDeleted = "Nothing \u2014 the package " + name + " is already installed. Only the package file goes.";
    item.safety = Safety::safe;
}

void DiskScanner::markInstalledPackages(std::vector<CleanItem>& installers) {
    const DiskKnowledge::StopTest stop = [this] { return isCancelled && isCancelled(); };
    // The package inside each package file, by format.
    std::map<DiskKnowledge::PackageFormat, std::map<std::size_t, std::string>> packages;
    // Items are tracked by position, so `installers` must keep its size until this returns. Each
    // item's id serves as its path.
    for (std::size_t i = 0; i < installers.size(); ++i) {
        const std::string& path = installers[i].id;
        const auto format = DiskKnowledge::packageFormat(asciiLower(fileExtension(platform::lastPathComponent(path))));
        if (!format) continue;
        // Returning here leaves every item untouched, because descriptions change only in the last
        // loop.
        if (stop()) return;
        if (auto name = DiskKnowledge::packageName(*format, path, stop))
            packages[*format].emplace(i, std::move(*name));
        else
            qCDebug(logDisk) << "no package name could be read from"
                             << QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    }
    if (packages.empty() || stop()) return;
    report("Checking which packages are installed\u2026");
    // One time limit for every run of the tools, whatever the number of names.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(0.0, packageQueryTimeLimit)));
    // Every tool run shares the stop test and the single deadline computed above. A negative
    // packageQueryTimeLimit counts as zero there.
    const DiskKnowledge::ToolRunner run = [this, &stop](const std::string& executable,
                                                        const std::vector<std::string>& arguments, double seconds) {
        return runToolNow(executable, arguments, seconds, stop);
    };
    for (const auto& [format, names] : packages) {
        // Several files holding the same package ask for its name only once per format.
        std::set<std::string> asked;
        for (const auto& [index, name] : names) asked.insert(name);
        const std::set<std::string> installed =
            DiskKnowledge::installedPackages(format, asked, packageTools, run, deadline, stop);
        for (const auto& [index, name] : names)
            if (installed.contains(name)) DiskKnowledge::describeInstalledPackage(installers[index], name);
    }
}

CleanItem DiskScanner::describeFile(const std::string& path, std::int64_t size, DiskCategory category,
                                    std::optional<TimePoint> modified,
                                    const std::vector<DiskKnowledge::InstalledApp>& installed) const {
    const std::string_view name = platform::lastPathComponent(path);
    const std::string_view ext = fileExtension(name);
    const std::string lowerExt = asciiLower(ext);
    const DiskKnowledge::FileType type = DiskKnowledge::fileType(ext);

    std::string what = type.what;
    std::string loss = type.loss;
    Safety safety = type.safety;

    std::string createdBy;
    // The cases are tried in order. A recorded download host wins over the Downloads folder, and
    // the Desktop screenshot guess covers only mov and png. Only the host branch adds a
    // re-download hint to the loss.
    if (const std::string host = DiskKnowledge::downloadHost(FileInfo::whereFrom(path)); !host.empty()) {
        createdBy = "Downloaded from " + host + ".";
        loss += " You can re-download it from " + host + ".";
    } else if (path.find("/Downloads/") != std::string::npos) {
        createdBy = DiskKnowledge::kSavedToDownloads;
    } else if (path.find("/Desktop/") != std::string::npos && DiskKnowledge::isScreenshotExtension(lowerExt)) {
        createdBy = "Likely a screen recording / screenshot (Desktop is the default save location).";
    } else {
        createdBy = "Saved by you or an app into " + Fmt::displayPath(parentOf(path), home) + ".";
    }

    // Only dmg, pkg, zip and xip are checked. A match replaces the loss text, dropping any
    // re-download hint added above.
    if (DiskKnowledge::isInstallerExtension(lowerExt)) {
        if (const DiskKnowledge::InstalledApp* app = installedAppFor(name, installed)) {
            what += " Looks like the installer for " + app->name + ", which is already installed.";
            loss = "Nothing \u2014 " + app->name + ".app is already in Applications. Only the installer goes.";
            safety = Safety::safe;
        }
    }

    if (DiskKnowledge::isUnpackableExtension(lowerExt)) {
        // Strips the dot and extension: "/d/pics.zip" gives "/d/pics". For "x.tar.gz" only ".gz"
        // goes, so the folder looked for is "x.tar".
        const std::string unpacked = path.substr(0, path.size() - ext.size() - 1);
        // This check runs after the installer one. For a zip that matches both, this loss text and
        // safety win, while both sentences stay in what.
        if (platform::isFolder(unpacked)) {
            what += " An extracted folder \"" + std::string(platform::lastPathComponent(unpacked)) +
                    "\" sits right next to it.";
            loss = "Only the compressed copy \u2014 the extracted folder stays.";
            safety = Safety::safe;
        }
    }

    CleanItem item = makeFileItem(
        path, category, size, {type.kind, std::move(what), std::move(createdBy), std::move(loss), safety, type.icon});
    item.modified = modified;
    item.lastOpened = FileInfo::lastOpened(path, *m_recentlyUsed);
    return item;
}

}  // namespace harrowfen
