/*
 * Reads the whole file as bytes; a file that cannot be opened gives an empty string.
 */
#include "support/ReadFile.h"

#include <fstream>
#include <iterator>

namespace harrowfen::testing {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace harrowfen::testing
