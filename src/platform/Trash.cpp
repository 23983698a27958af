#include "platform/Trash.h"

#include <cstdlib>

namespace harrowfen::platform {

std::string trashFolder(const std::string& home) {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        std::string base(data);
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        return base + "/Trash";
    }
    if (home.empty()) return {};
    return home + "/.local/share/Trash";
}

}  // namespace harrowfen::platform
