#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace harrowfen::platform {

// `bytes` as valid UTF-8: every invalid sequence becomes U+FFFD; valid text,
// NUL bytes included, passes unchanged.
std::string toValidUtf8(std::string_view bytes);

// Characters of a UTF-8 text: the bytes that do not continue a sequence,
// which for valid text is its number of code points.
std::size_t characterCount(std::string_view utf8);

}  // namespace harrowfen::platform
