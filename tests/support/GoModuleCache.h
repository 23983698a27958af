#pragma once
// A small Go module cache (…/go/pkg/mod) as `go mod download` leaves it: each
// extracted module's folders are read-only (0555) and its files too (0444),
// while the download cache beside them stays writable.

#include <string>

namespace harrowfen::testing {

// Writes the cache into the folder `mod` (created); its allocated bytes are
// a few blocks.
void writeGoModuleCache(const std::string& mod);

// The read-only folders writeGoModuleCache made, relative to `mod`.
const char* const kGoModuleFolders[] = {"golang.org/x/text@v0.14.0", "golang.org/x/text@v0.14.0/unicode",
                                        "golang.org/x/text@v0.14.0/unicode/norm"};

}  // namespace harrowfen::testing
