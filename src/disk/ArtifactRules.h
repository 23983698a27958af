#pragma once
// Build-artifact folders inside projects: dependency folders, build outputs and
// tool caches, recognised by the folder's name and a marker file.

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/Models.h"

namespace harrowfen {

struct ArtifactRule {
    std::string_view dirName;               // exact, case-sensitive
    std::vector<std::string_view> markers;  // empty: the name alone suffices
    bool markerInside = false;              // markers inside the folder, else beside it
    std::string_view kind;
    std::string_view what;
    std::string_view by;
    std::string_view loss;
    Safety safety = Safety::safe;
    std::string_view icon;
};

namespace DiskKnowledge {

// The 16 rules in table order; built once, safe to first use from any thread.
const std::vector<ArtifactRule>& artifactRules();

// Folders below this many bytes are measured but not listed.
inline constexpr std::int64_t artifactFloor = 50'000'000;

}  // namespace DiskKnowledge
}  // namespace harrowfen
