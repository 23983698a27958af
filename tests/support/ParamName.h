#pragma once
// A parameterised test's name from its case's description: the letters and
// digits of `description` ("never answers" gives "neveranswers"), as GoogleTest
// allows in a test name.

#include <cctype>
#include <string>

namespace harrowfen::testing {

inline std::string paramName(const std::string& description) {
    std::string name;
    for (const char c : description)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

}  // namespace harrowfen::testing
