#pragma once
// The one home trash that every user of the Trash goes through
// (freedesktop.org trash specification), and deleting a tree outright.

#include <string>

namespace harrowfen::platform {

// `dataHome`/Trash (the user's data folder, SystemContext::dataHome); empty
// when `dataHome` is empty.
std::string trashFolder(const std::string& dataHome);

// Outcome of a file operation; `error` is the system's text when it failed.
struct FileOpResult {
    bool ok = false;
    std::string error;
};

// Moves the file or folder at `path` (absolute; a symbolic link is moved
// itself) into the home trash below `dataHome`: first info/NAME.trashinfo is created
// with O_EXCL (NAME is the path's last component, made unique with ".2", ".3", …
// on collision), holding the percent-encoded Path= and the local-time
// DeletionDate=; then the item is renamed to files/NAME without replacing
// anything (renameat2 RENAME_NOREPLACE). On failure the info file is removed
// and the system's error text reported; an item on another file system fails
// with EXDEV's text. Missing Trash folders are created (0700).
FileOpResult moveToTrash(const std::string& path, const std::string& dataHome);

// Deletes everything inside files/ and info/ of the home trash below `dataHome`, and
// its directorysizes file and expunged/ folder, keeping files/ and info/
// themselves. Entries that cannot be deleted are passed over. Fails (with the
// system's text) only when files/ cannot be listed.
FileOpResult emptyTrash(const std::string& dataHome);

// Deletes the file, link or folder tree at `path` without following any
// symbolic link (fd-relative unlinkat). Succeeds when nothing is left at
// `path`; otherwise reports the first error met.
FileOpResult deleteTree(const std::string& path);

}  // namespace harrowfen::platform
