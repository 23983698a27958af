/*
 * Writes a small Go module cache: three module files made read-only as they are written, two
 * writable download files, then the module folders made read-only.
 */
#include "support/GoModuleCache.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace harrowfen::testing {

namespace {

void write(const std::string& path, const std::string& content, mode_t mode) {
    // Parent folders are created first, while every folder is still writable.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
}

}  // namespace

void writeGoModuleCache(const std::string& mod) {
    const std::string module = mod + "/" + kGoModuleFolders[0];
    // Each file is made read-only right after it is written; the folders lose write permission
    // only after the last file exists.
    write(module + "/go.mod", "module golang.org/x/text\n", 0444);
    write(module + "/LICENSE", "Copyright 2009 The Go Authors.\n", 0444);
    write(module + "/unicode/norm/tables.go", "package norm\n", 0444);
    write(mod + "/cache/download/golang.org/x/text/@v/v0.14.0.zip", std::string(3000, 'z'), 0644);
    write(mod + "/cache/download/golang.org/x/text/@v/v0.14.0.mod", "module golang.org/x/text\n", 0644);
    // Deepest first: a read-only folder takes no new entries.
    for (auto folder = std::rbegin(kGoModuleFolders); folder != std::rend(kGoModuleFolders); ++folder)
        ::chmod((mod + "/" + *folder).c_str(), 0555);
}

}  // namespace harrowfen::testing
