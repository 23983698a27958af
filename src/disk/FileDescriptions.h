#pragma once
// Pieces of DiskScanner::describeFile that stand on their own.

#include <string>
#include <vector>

namespace harrowfen::DiskKnowledge {

// The host of the first download origin; empty when there is none, the
// origin is not an address, or the address has no host. Only the host is
// taken: a user name or password in the address never reaches a text. A
// host with any label outside plain ASCII comes in its ASCII (punycode)
// form, never decoded.
std::string downloadHost(const std::vector<std::string>& origins);

}  // namespace harrowfen::DiskKnowledge
