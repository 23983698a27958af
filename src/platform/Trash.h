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
    // Another file system is mounted inside the item: a move refused to carry
    // it along, a deletion left it (and the folders that hold it) in place.
    bool mountInside = false;
};

// Moves the entry `name` of the folder `parentFd` (a symbolic link is moved
// itself) into the home trash below `dataHome`; `path` is its absolute path,
// as the info file records it. First info/NAME.trashinfo is created with
// O_EXCL (NAME is the entry's name; on collision ".2" to ".9" are tried, then
// random decimal suffixes whose length grows with each few failures, so that a
// free name costs a few attempts however many of the name the Trash holds),
// holding the percent-encoded Path= and the local-time DeletionDate=; then the
// entry is renamed to files/NAME relative to `parentFd`, without replacing
// anything (renameat2 RENAME_NOREPLACE). A folder that holds a mount point
// (holdsMountPoint) is not moved. On failure the info file is removed and the
// system's error text reported; an item on another file system fails with
// EXDEV's text. Missing Trash folders are created (0700).
FileOpResult moveToTrashAt(int parentFd, const std::string& name, const std::string& path, const std::string& dataHome);

// The same for an absolute path, whose folders are resolved as any path is.
FileOpResult moveToTrash(const std::string& path, const std::string& dataHome);

// Deletes everything inside files/ and info/ of the home trash below `dataHome`, and
// its directorysizes file and expunged/ folder, keeping files/ and info/
// themselves, without leaving the Trash's file system. Entries that cannot be
// deleted are passed over. Fails (with the
// system's text) only when files/ cannot be listed.
FileOpResult emptyTrash(const std::string& dataHome);

// Deletes the file, link or folder tree `name` of the folder `parentFd`
// without following any symbolic link, fd-relative all the way down
// (unlinkat), and without leaving the file system of `parentFd`: a folder on
// another mount is neither entered nor removed (mountInside). Succeeds when
// nothing is left; otherwise reports the first error met.
FileOpResult deleteTreeAt(int parentFd, const std::string& name);

// The same for a path, whose folders are resolved as any path is.
FileOpResult deleteTree(const std::string& path);

}  // namespace harrowfen::platform
