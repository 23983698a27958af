#pragma once
// Opening a path below a folder that nobody can redirect with a symbolic link.

#include <string_view>

namespace harrowfen::platform {

// Opens `relative` below the folder `baseFd` with `flags` (O_CLOEXEC and
// O_NOFOLLOW are added): no component may be a symbolic link, ".." or lead
// out of the folder (a location reached through a link is refused, wherever
// the link is). openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the
// kernel allows it; component by component with O_NOFOLLOW where it does not
// or where the path is longer than PATH_MAX. Empty components and "." are
// ignored; an empty path opens the folder itself. The descriptor, or -1 with
// errno set.
int openBeneath(int baseFd, std::string_view relative, int flags);

}  // namespace harrowfen::platform
