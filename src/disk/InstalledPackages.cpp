/*
 * Asks dpkg-query or rpm which of a set of package names are installed. installedPackages drops
 * names that are not valid for the format, splits the rest into batches and runs the tool once per
 * batch through the given runner, passing each run the time left before the deadline. The format's
 * output parser keeps only the names asked in that batch, and the batches' results are merged. A
 * stop request or a passed deadline ends the loop early and returns what has been found so far.
 */
#include "disk/InstalledPackages.h"

#include "disk/Log.h"

namespace harrowfen::DiskKnowledge {

namespace {

// Splits on '\n' into views into `text`, so `text` must outlive them. A final newline gives no
// empty last line: "a\nb\n" gives {"a", "b"}. Empty lines in the middle are kept, and empty text
// gives no lines.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const auto end = text.find('\n');
        result.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return result;
}

bool isValidName(PackageFormat format, std::string_view name) {
    return format == PackageFormat::deb ? isDebianPackageName(name) : isRpmPackageName(name);
}

std::vector<std::string> queryArguments(PackageFormat format) {
    if (format == PackageFormat::deb) return {"--show", "--showformat=${Package}\t${Status}\n"};
    return {"--query", "--queryformat", "%{NAME}\n"};
}

}  // namespace

std::set<std::string> installedInDpkgOutput(std::string_view output, const std::set<std::string>& asked) {
    std::set<std::string> installed;
    for (const std::string_view line : lines(output)) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        const std::string name(line.substr(0, tab));
        // "install ok installed": want, error flag, status.
        const std::string_view status = line.substr(tab + 1);
        // The last space-separated word is the status: "install ok half-installed" ends in
        // "half-installed", which does not match. A status with no space is skipped.
        const auto space = status.rfind(' ');
        if (space == std::string_view::npos || status.substr(space + 1) != "installed") continue;
        // Names that were not asked in this batch are ignored, even if the tool printed them.
        if (asked.contains(name)) installed.insert(name);
    }
    return installed;
}

std::set<std::string> installedInRpmOutput(std::string_view output, const std::set<std::string>& asked) {
    std::set<std::string> installed;
    for (const std::string_view line : lines(output)) {
        // rpm's "not installed" message lines never equal a name that was asked, so they drop out
        // here.
        const std::string name(line);
        if (asked.contains(name)) installed.insert(name);
    }
    return installed;
}

std::set<std::string> installedPackages(PackageFormat format, const std::set<std::string>& names,
                                        const PackageTools& tools, const ToolRunner& run,
                                        std::chrono::steady_clock::time_point deadline, const StopTest& stop) {
    std::set<std::string> installed;
    // With no runner, no tool can be asked, so nothing is claimed installed.
    if (!run) return installed;
    const std::string& tool = format == PackageFormat::deb ? tools.dpkgQuery : tools.rpm;
    std::vector<std::string> valid;
    for (const std::string& name : names)
        if (isValidName(format, name)) valid.push_back(name);
    // For example, 450 valid names give batches starting at 0, 200 and 400, and the last batch
    // holds 50 names.
    for (std::size_t start = 0; start < valid.size(); start += kPackagesPerQuery) {
        if (stop && stop()) return installed;
        // This is measured again before each batch, so later runs get only the time the earlier
        // runs left.
        const double secondsLeft = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (secondsLeft <= 0) {
            qCDebug(logDisk) << "no more packages are asked of" << QString::fromStdString(tool)
                             << ": the time for the package check has run out";
            return installed;
        }
        std::vector<std::string> arguments = queryArguments(format);
        std::set<std::string> asked;
        for (std::size_t i = start; i < std::min(valid.size(), start + kPackagesPerQuery); ++i) {
            arguments.push_back(valid[i]);
            asked.insert(valid[i]);
        }
        const Shell::Result result = run(tool, arguments, secondsLeft);
        // Both tools exit non-zero when one of the names is not installed and
        // still print the others; a tool that could not start or was stopped
        // at its limit or on request tells nothing.
        if (result.status < 0 || result.timedOut || result.stopped) {
            qCDebug(logDisk) << "no package is said to be installed:" << QString::fromStdString(tool)
                             << (result.stopped    ? "was stopped on request"
                                 : result.timedOut ? "ran past its time limit"
                                                   : "could not be started");
            // A failed batch claims nothing, but the remaining batches are still tried.
            continue;
        }
        const std::set<std::string> found = format == PackageFormat::deb ? installedInDpkgOutput(result.output, asked)
                                                                         : installedInRpmOutput(result.output, asked);
        installed.insert(found.begin(), found.end());
    }
    return installed;
}

}  // namespace harrowfen::DiskKnowledge
