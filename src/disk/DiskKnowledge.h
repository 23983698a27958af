#pragma once
// Built-in knowledge about well-known developer and cache folders under the
// home folder. Constant tables; the texts are shown to the user as they stand.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

#include "model/Models.h"

namespace harrowfen::DiskKnowledge {

// One well-known folder, relative to the home folder ("/" between components).
struct PathRule {
    std::string_view path;
    std::string_view kind;  // short type label of every item of the rule
    std::string_view what;  // what the folder holds
    std::string_view by;    // who or what creates it
    std::string_view loss;  // what deleting it loses
    Safety safety;
    std::string_view icon;  // symbol name
    bool perChild;          // true: one item per entry inside; false: the whole folder
};

inline constexpr std::size_t pathRuleCount = 32;

// In measuring order. The home walk skips every one of these folders, so
// nothing is found twice.
extern const std::array<PathRule, pathRuleCount> pathRules;

// Smallest known-location folder or entry worth listing; simulator devices
// are held to the same floor.
inline constexpr std::int64_t locationFloor = 50'000'000;

// What an entry directly inside "Library/Caches" or ".cache" is, by its exact
// (case-sensitive) folder name.
struct CacheHint {
    std::string_view description;
    Safety safety;
    std::string_view loss = {};  // what deleting it loses; empty: the folder rule's `loss`
};

using CacheHintTable = std::map<std::string_view, CacheHint, std::less<>>;

// 21 hints, built once on first use (safe from any thread), never changed.
const CacheHintTable& cacheHints();

// Caches that programs keep in ~/.cache on Linux (XDG) and rebuild by
// themselves: thumbnails, the font list, compiled shaders, browsers' disk
// caches, each with what deleting it loses. Apply to entries of ".cache"
// only; no name is also in cacheHints. Built once on first use, never changed.
const CacheHintTable& xdgCacheHints();

// The hint for the entry `name` directly inside the known location
// `rulePath` ("Library/Caches", ".cache", …): cacheHints, then for ".cache"
// xdgCacheHints. None when neither knows it.
const CacheHint* cacheHint(std::string_view rulePath, std::string_view name);

}  // namespace harrowfen::DiskKnowledge
