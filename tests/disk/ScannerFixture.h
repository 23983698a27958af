#pragma once
// A scanner over a temporary home folder, with sizes injected per path and
// the Trash under a temporary data folder. Records every progress text and
// publication in call order.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "disk/DiskScanner.h"
#include "support/TempFolder.h"

namespace harrowfen::testing {

class ScannerTest : public ::testing::Test {
protected:
    struct Publication {
        DiskCategory category;
        std::vector<CleanItem> items;
    };

    TempFolder home;
    TempFolder data;

    std::map<std::string, std::int64_t> sizes;  // path -> allocated bytes; others 0
    std::vector<std::string> progress;
    std::vector<Publication> publications;
    // "progress:<text>" and "publish:<category>" in call order.
    std::vector<std::string> events;

    std::string trashPath() const { return data.path() + "/Trash"; }

    // The home folder and the data folder above; the tool paths of the system.
    platform::SystemContext system() const {
        platform::SystemContext context = platform::SystemContext::forHome(home.path());
        context.dataHome = data.path();
        return context;
    }

    // A folder under the home folder that measures `bytes`.
    std::string folderOfSize(const std::string& relative, std::int64_t bytes) {
        const std::string path = home.makeFolder(relative);
        sizes[path] = bytes;
        return path;
    }

    DiskScanner makeScanner(bool realSizes = false) {
        DiskScanner scanner(
            DiskScanner::Options{},
            [this](const std::string& text) {
                progress.push_back(text);
                events.push_back("progress:" + text);
            },
            [this](DiskCategory category, std::vector<CleanItem> items) {
                events.push_back("publish:" + std::string(rawValue(category)));
                publications.push_back({category, std::move(items)});
            },
            system());
        if (!realSizes) {
            scanner.sizeOf = [this](const std::string& path) {
                const auto it = sizes.find(path);
                return it == sizes.end() ? std::int64_t{0} : it->second;
            };
        }
        // Never the real tool: tests that want one write their own.
        scanner.simulatorTool = home.path() + "/no-such-xcrun";
        return scanner;
    }
};

// Size groups as the walk makes them, each path with the identity lstat gives
// it now (none for a missing path).
inline DiskScanner::SizeGroups sizeGroups(
    std::initializer_list<std::pair<const std::int64_t, std::vector<std::string>>> groups) {
    DiskScanner::SizeGroups result;
    for (const auto& [size, paths] : groups) {
        for (const std::string& path : paths) {
            const auto info = platform::statNoFollow(path);
            result[size].push_back({path, info ? info->id : platform::FileId{}});
        }
    }
    return result;
}

inline std::vector<std::string> pathsOf(const std::vector<DiskScanner::Candidate>& candidates) {
    std::vector<std::string> paths;
    for (const auto& candidate : candidates) paths.push_back(candidate.path);
    return paths;
}

inline const CleanItem* findItem(const std::vector<CleanItem>& items, const std::string& id) {
    for (const auto& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

inline std::vector<std::string> ids(const std::vector<CleanItem>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) result.push_back(item.id);
    return result;
}

}  // namespace harrowfen::testing
