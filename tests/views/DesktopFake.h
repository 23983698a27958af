#pragma once
// Records what the screens ask of the desktop instead of doing it.

#include <string>
#include <vector>

#include "views/kit/DesktopActions.h"

namespace harrowfen::testing {

class RecordingDesktop final : public DesktopActions {
public:
    void reveal(const std::string& path) override {
        revealed.push_back(path);
        // A desktop without a file manager or a program that opens folders.
        if (showsNothing) emit unshown(path);
    }
    void copyPath(const std::string& path) override { copied.push_back(path); }
    std::vector<std::string> revealed;
    std::vector<std::string> copied;
    bool showsNothing = false;
};

}  // namespace harrowfen::testing
