#pragma once
// The one home trash that every user of the Trash goes through
// (freedesktop.org trash specification).

#include <string>

namespace harrowfen::platform {

// $XDG_DATA_HOME/Trash when XDG_DATA_HOME is absolute, else
// `home`/.local/share/Trash. Empty when `home` is empty and XDG_DATA_HOME unset.
std::string trashFolder(const std::string& home);

}  // namespace harrowfen::platform
