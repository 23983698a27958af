// The source tree's layers: every #include "folder/…" in src/ runs downward
// (to a folder the including folder may use) and no two units include each
// other, directly or round a longer circle. A unit is a header with its .cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder a file belongs to for layering: views/<part> inside views, the
// library folder elsewhere.
std::string layerOf(const std::string& path) {
    // Maps a path to its layer: "views/kit/Ring.cpp" gives "views/kit", "model/X.h" gives "model",
    // and "views/A.h" gives "views". A file with no slash becomes a layer named after the file
    // itself, which has no rule.
    const auto slash = path.find('/');
    const std::string top = path.substr(0, slash);
    if (top != "views") return top;
    const auto second = path.find('/', slash + 1);
    return second == std::string::npos ? top : path.substr(0, second);
}

// What each folder may include besides itself.
const std::map<std::string, std::set<std::string>>& allowed() {
    static const std::set<std::string> core{"platform", "model", "disk", "process", "state"};
    // Built once. Later rows copy earlier ones: views/window gets the core layers, views/kit,
    // views/disk, views/memory and update, and app gets all of that plus views/window and desktop.
    static const std::map<std::string, std::set<std::string>> table = [] {
        std::map<std::string, std::set<std::string>> t;
        t["platform"] = {};
        t["model"] = {"platform"};
        t["disk"] = {"platform", "model"};
        t["process"] = {"platform", "model"};
        t["state"] = {"platform", "model", "disk", "process"};
        t["update"] = {"platform"};
        t["views/kit"] = core;
        t["views/disk"] = core;
        t["views/disk"].insert("views/kit");
        // This copies views/disk's own rule, so views/memory may use views/kit and the core layers
        // but not views/disk.
        t["views/memory"] = t["views/disk"];
        t["views/window"] = t["views/disk"];
        t["views/window"].insert({"views/disk", "views/memory", "update"});
        t["desktop"] = {"platform"};
        t["app"] = t["views/window"];
        t["app"].insert({"views/window", "desktop"});
        return t;
    }();
    return table;
}

struct Include {
    std::string from;  // relative to src/, e.g. "views/kit/Ring.cpp"
    std::string to;    // e.g. "views/kit/Theme.h"
};

// Collects only quoted includes that name a file existing relative to src/. Angle-bracket includes
// and paths resolved elsewhere are skipped, and only the first include on a line counts.
std::vector<Include> includesUnder(const fs::path& src) {
    const std::regex line(R"(^\s*#\s*include\s+"([^"]+)\")");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string from = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        std::smatch match;
        while (std::getline(in, text))
            if (std::regex_search(text, match, line) && fs::exists(src / match[1].str()))
                found.push_back({from, match[1].str()});
    }
    return found;
}

// Strips the extension, so "a/B.h" and "a/B.cpp" are both the unit "a/B" and including one's own
// header is not an edge.
std::string unitOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

// Includes within one layer are skipped. A layer missing from the table stops the test at its
// first include.
TEST(Layers, IncludesRunDownward) {
    for (const Include& include : includesUnder(HARROWFEN_SOURCE_ROOT)) {
        const std::string from = layerOf(include.from);
        const std::string to = layerOf(include.to);
        if (from == to) continue;
        const auto rule = allowed().find(from);
        ASSERT_NE(rule, allowed().end()) << "a folder with no layer: " << from;
        EXPECT_TRUE(rule->second.count(to))
            << include.from << " includes " << include.to << " (" << from << " may not use " << to << ")";
    }
}

// Runs a depth-first search over the unit graph. An edge back to a unit still on the path reports
// the circle from that unit onward; for example, A→B→A prints "A -> B -> A".
TEST(Layers, NoUnitsIncludeEachOtherInACircle) {
    std::map<std::string, std::set<std::string>> uses;
    for (const Include& include : includesUnder(HARROWFEN_SOURCE_ROOT))
        if (unitOf(include.from) != unitOf(include.to)) uses[unitOf(include.from)].insert(unitOf(include.to));
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        for (const std::string& next : uses[unit]) {
            if (state[next] == 1) {
                std::string circle;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
                    circle += *it + " -> ";
                ADD_FAILURE() << "includes in a circle: " << circle << next;
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[unit] = 2;
    };
    // Every unit that includes anything is used as a start, so parts of the graph not reachable
    // from each other are checked too.
    for (const auto& [unit, _] : uses)
        if (state[unit] == 0) visit(unit);
}

}  // namespace
