#pragma once
#include <string>

namespace harrowfen::platform {

// The user's home folder: $HOME when it is absolute and non-empty, else the
// passwd entry of the real user id; trailing "/" removed ("/" stays "/").
// Empty when neither gives a folder: then nothing is scanned or cleaned.
std::string homeFolder();

// The user's data folder: $XDG_DATA_HOME when it is absolute (trailing "/"
// removed), else `home`/.local/share; empty when `home` is empty too.
std::string dataHome(const std::string& home);

}  // namespace harrowfen::platform
