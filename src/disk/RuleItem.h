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
    CleanItem item;
    item.id = path;
    item.url = path;
    item.category = DiskCategory::rebuildable;
    item.size = size;
    item.kind = rule.kind;
    item.whatItIs = rule.what;
    item.createdBy = rule.by;
    item.lossIfDeleted = rule.loss;
    item.safety = rule.safety;
    item.action = CleanAction::trash(path);
    item.icon = rule.icon;
    return item;
}

}  // namespace harrowfen
