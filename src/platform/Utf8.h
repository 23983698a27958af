#pragma once
#include <string>
#include <string_view>

namespace harrowfen::platform {

// `bytes` as valid UTF-8: every invalid sequence becomes U+FFFD; valid text,
// NUL bytes included, passes unchanged.
std::string toValidUtf8(std::string_view bytes);

}  // namespace harrowfen::platform
