#include "TreeSnapshot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <QByteArray>

#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "disk/FileDigest.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace harrowfen::testing {

namespace {

// Uses symlink_status, so a link is recorded as 'l' with its target text and is never followed. A
// regular file gets 'f' with a hex digest, or "unreadable" when no digest can be made. Folders get
// 'd', pipes 'p' and anything else '?'.
TreeEntry entryAt(const fs::path& path) {
    const fs::file_status status = fs::symlink_status(path);
    switch (status.type()) {
        case fs::file_type::regular: {
            // A digest: the files are tens of megabytes. One read buffer for
            // the whole snapshot: a fresh one per file costs more than the read.
            thread_local std::vector<unsigned char> buffer;
            std::optional<FileDigest> digest = digestFile(path.string(), false, buffer);
            return {'f', digest ? std::move(digest->hex) : std::string("unreadable")};
        }
        case fs::file_type::directory:
            return {'d', {}};
        case fs::file_type::symlink:
            return {'l', fs::read_symlink(path).string()};
        case fs::file_type::fifo:
            return {'p', {}};
        default:
            return {'?', {}};
    }
}

// "a" matches "a" and "a/b" but not "ab", because of the separator check.
bool isAtOrBelow(const std::string& relative, const std::string& folder) {
    return relative == folder || relative.starts_with(folder + "/");
}

}  // namespace

void PrintTo(const TreeEntry& entry, std::ostream* out) {
    *out << entry.type << ':' << ::testing::PrintToString(entry.content);
}

TreeSnapshot snapshotTree(const std::string& root, const std::vector<std::string>& skip) {
    TreeSnapshot snapshot;
    std::error_code error;
    // An iteration error ends the walk, and the EXPECT after the loop reports it.
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Lexically: fs::relative would resolve the links being recorded.
        const std::string relative = it->path().lexically_relative(root).string();
        bool skipped = false;
        for (const std::string& folder : skip) skipped = skipped || isAtOrBelow(relative, folder);
        if (skipped) {
            // A skipped folder is not entered, so its contents are never visited.
            if (it->is_directory(error) && !it->is_symlink(error)) it.disable_recursion_pending();
            continue;
        }
        snapshot[relative] = entryAt(it->path());
    }
    EXPECT_FALSE(error) << error.message();
    return snapshot;
}

// Works on its own copy and returns it, leaving the caller's snapshot as it was.
TreeSnapshot withoutSubtree(TreeSnapshot snapshot, const std::string& relative) {
    std::erase_if(snapshot, [&](const auto& entry) { return isAtOrBelow(entry.first, relative); });
    return snapshot;
}

// Pairs each name.trashinfo with files/name and moves that item to the percent-decoded path from
// the last Path= line. A missing info folder gives an empty walk and an empty result. Entries not
// ending in .trashinfo are ignored.
std::vector<std::string> restoreFromTrash(const std::string& trash) {
    std::vector<std::string> restored;
    std::error_code error;
    for (const fs::directory_entry& info : fs::directory_iterator(trash + "/info", error)) {
        const std::string infoName = info.path().filename().string();
        if (!infoName.ends_with(".trashinfo")) continue;
        const std::string name = infoName.substr(0, infoName.size() - std::string(".trashinfo").size());
        std::istringstream lines(readFile(info.path().string()));
        std::string line, path;
        while (std::getline(lines, line))
            if (line.starts_with("Path="))
                path = QByteArray::fromPercentEncoding(QByteArray(line.substr(5).c_str())).toStdString();
        EXPECT_FALSE(path.empty()) << infoName;
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "something is in the way of " << path;
        // RENAME_NOREPLACE makes the move fail rather than overwrite something already at the
        // path.
        if (::renameat2(AT_FDCWD, (trash + "/files/" + name).c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
            ADD_FAILURE() << "cannot restore " << name << " to " << path;
            continue;
        }
        // The info record is removed only after a successful move, and only restored paths are
        // returned.
        fs::remove(info.path());
        restored.push_back(path);
    }
    return restored;
}

}  // namespace harrowfen::testing
