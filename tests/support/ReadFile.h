#pragma once
// The whole content of a file, for fixtures and files a test's tool wrote.

#include <string>

namespace harrowfen::testing {

// The file's bytes; empty when it cannot be opened.
std::string readFile(const std::string& path);

}  // namespace harrowfen::testing
