#pragma once
// Everything below a folder as plain values, to prove that a clean changed
// nothing it was not asked to change, and putting back what went to the Trash.

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace harrowfen::testing {

struct TreeEntry {
    char type = '?';      // 'f' file, 'd' folder, 'l' symbolic link, 'p' FIFO, '?' other
    std::string content;  // a file's SHA-256, a link's target
    bool operator==(const TreeEntry&) const = default;
};

void PrintTo(const TreeEntry& entry, std::ostream* out);

// Keyed by the path relative to the root; links are recorded, never followed.
using TreeSnapshot = std::map<std::string, TreeEntry>;

// Every entry below `root`, except those at or below a path of `skip` (relative).
TreeSnapshot snapshotTree(const std::string& root, const std::vector<std::string>& skip = {});

// The snapshot without `relative` and what lies below it.
TreeSnapshot withoutSubtree(TreeSnapshot snapshot, const std::string& relative);

// Moves every entry of the Trash folder `trash` back to the path its
// .trashinfo names (Path= percent-decoded), never replacing anything. Returns
// the paths restored; a failure is reported as a test failure.
std::vector<std::string> restoreFromTrash(const std::string& trash);

}  // namespace harrowfen::testing
