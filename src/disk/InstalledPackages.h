#pragma once
// Whether Linux packages are installed on this machine, as the package
// database answers: dpkg-query for Debian packages, rpm for RPM packages.
// Read only (the tools are asked, never told to change anything), with a
// time limit. Only a positive answer counts: a missing tool, a failure or a
// run past the limit makes no claim either way.

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "disk/PackageFiles.h"
#include "model/Util.h"

namespace harrowfen::DiskKnowledge {

struct PackageTools {
    std::string dpkgQuery = "/usr/bin/dpkg-query";
    std::string rpm = "/usr/bin/rpm";
};

// How a tool is run: Shell::run, or a stand-in in tests.
using ToolRunner = std::function<Shell::Result(const std::string& executable, const std::vector<std::string>& arguments,
                                               double timeoutSeconds)>;

// The package database answers within a second; it must never hold a scan
// for long. The time of all runs of the tools in one scan together.
inline constexpr double kPackageQueryTimeLimit = 10.0;
// Names asked in one run of a tool.
inline constexpr std::size_t kPackagesPerQuery = 200;

// The names among `names` (valid names of `format`; others are never asked)
// that the package database reports installed. One run of the tool per
// kPackagesPerQuery names, through `run`, each given the time left before
// `deadline`; no run starts once the deadline has passed or `stop` answers
// true, and a run that was stopped claims nothing.
std::set<std::string> installedPackages(PackageFormat format, const std::set<std::string>& names,
                                        const PackageTools& tools, const ToolRunner& run,
                                        std::chrono::steady_clock::time_point deadline, const StopTest& stop = {});

// The installed names among `asked` in the output of
// `dpkg-query --show --showformat='${Package}\t${Status}\n' NAME…`: a line
// whose status ends in the word "installed" (not "half-installed",
// "config-files" or "not-installed").
std::set<std::string> installedInDpkgOutput(std::string_view output, const std::set<std::string>& asked);
// The installed names among `asked` in the output of
// `rpm --query --queryformat '%{NAME}\n' NAME…`: a line that is exactly a name
// asked ("package NAME is not installed" lines are not).
std::set<std::string> installedInRpmOutput(std::string_view output, const std::set<std::string>& asked);

}  // namespace harrowfen::DiskKnowledge
