#pragma once
// The rebuildable item of a folder that a knowledge rule recognised: a known
// location or a build-artifact folder. Name and modification date are the
// caller's to set.

#include <cstdint>
#include <string>

#include "model/Models.h"

namespace harrowfen {

// `Rule` has the texts `kind`, `what`, `by`, `loss`, the `safety` and `icon`.
template <typename Rule>
CleanItem ruleItem(const Rule& rule, const std::string& path, std::int64_t size) {
    return makeFileItem(path, DiskCategory::rebuildable, size,
                        {std::string(rule.kind), std::string(rule.what), std::string(rule.by), std::string(rule.loss),
                         rule.safety, std::string(rule.icon)});
}

}  // namespace harrowfen
