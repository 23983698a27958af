#pragma once
// Opening a path below a folder that nobody can redirect with a symbolic link.

#include <string_view>

namespace harrowfen::platform {

// Opens `relative` below the folder `baseFd` with `flags` (O_CLOEXEC and
// O_NOFOLLOW are added): no component may be a symbolic link or "..", so a
// location reached through a link is refused wherever the link is. openat2
// with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel allows it;
// component by component with O_NOFOLLOW where it does not or where the path
// is longer than PATH_MAX. Empty components and "." are ignored; an empty
// path opens the folder itself. With O_PATH a final link is opened as itself
// (the caller must look). The descriptor, or -1 with errno set.
int openBeneath(int baseFd, std::string_view relative, int flags);

}  // namespace harrowfen::platform
