#include "model/ProtectedProcesses.h"

#include <array>

namespace harrowfen::ProcessKnowledge {

namespace {

constexpr std::array<std::string_view, 8> macNames = {
    "kernel_task", "launchd", "WindowServer", "loginwindow", "SystemUIServer", "ControlCenter", "Dock", "Harrowfen",
};

// Quitting any of these ends or breaks the desktop session on Linux.
constexpr std::array<std::string_view, 18> linuxSessionNames = {
    "systemd",      "init",           "Xorg",        "Xwayland",    "gnome-shell", "gnome-session-binary",
    "kwin_wayland", "kwin_x11",       "plasmashell", "dbus-daemon", "dbus-broker", "pipewire",
    "wireplumber",  "pipewire-pulse", "pulseaudio",  "gdm",         "sddm",        "lightdm",
};

}  // namespace

const std::set<std::string, std::less<>>& protectedNames() {
    // A function-local static is initialised exactly once, even when two
    // threads arrive first at the same time.
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> set;
        for (std::string_view name : macNames) set.emplace(name);
        for (std::string_view name : linuxSessionNames) set.emplace(name);
        return set;
    }();
    return names;
}

bool isProtected(std::string_view name) { return protectedNames().contains(name); }

}  // namespace harrowfen::ProcessKnowledge
