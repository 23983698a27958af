#pragma once
// The one home trash that every user of the Trash goes through
// (freedesktop.org trash specification), and deleting a tree outright.

#include <cstddef>
#include <cstdint>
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
    // A move to the Trash: the item lies on another file system than the
    // Trash, where no rename reaches (EXDEV).
    bool otherFileSystem = false;
    // The Trash folder, or its files or info folder, is a symbolic link: it
    // is not used.
    bool trashIsLink = false;
};

// What a deletion does with a read-only folder inside the tree.
enum class ReadOnlyFolders {
    // Left as it is: its entries stay (unless the caller may ignore modes).
    keep,
    // A folder of this user (the effective uid) that lacks write or search
    // permission for its owner is given both, through its own descriptor,
    // just before its entries are removed, as Go's own cache clean does; it
    // gets its mode back if it stays. A folder of anyone else is left as it
    // is. Only for deletions inside the home folder or the Trash.
    makeWritable,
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
// EXDEV's text and `otherFileSystem`. Missing Trash folders are created
// (0700); the folders above the Trash are resolved as any path is, but a
// Trash, files or info folder that is a symbolic link is refused
// (`trashIsLink`), lest the moves land wherever it leads.
FileOpResult moveToTrashAt(int parentFd, const std::string& name, const std::string& path, const std::string& dataHome);

// The same for an absolute path, whose folders are resolved as any path is.
FileOpResult moveToTrash(const std::string& path, const std::string& dataHome);

// What emptying the Trash did.
struct EmptyTrashResult {
    bool ok = false;      // files/ could be listed
    std::string error{};  // why not: the system's text
    bool trashIsLink = false;
    std::size_t deleted = 0;  // entries of files/ deleted whole
    // Entries of files/ that could not be deleted, whole or in part: each
    // keeps its info file, so that it can still be restored.
    std::size_t stayed = 0;
    std::int64_t stayedBytes = 0;  // what they still hold on disk, as far as it could be measured
    std::string firstStayed{};     // the first of them and why: "NAME: reason"
    // Some of what stayed could not be measured (a folder inside that cannot
    // be read): stayedBytes leaves it out.
    bool stayedBytesPartial = false;
};

// Deletes everything inside files/ and info/ of the home trash below
// `dataHome`, and its directorysizes file and expunged/ folder, keeping files/
// and info/ themselves, without leaving the Trash's file system. Read-only
// folders of the user are made writable first (ReadOnlyFolders::makeWritable).
// An entry of files/ that cannot be deleted is passed over and keeps its
// info/NAME.trashinfo. Fails only when files/ cannot be listed, and when the
// Trash, files or info folder is a symbolic link (`trashIsLink`).
EmptyTrashResult emptyTrash(const std::string& dataHome);

// Deletes the file, link or folder tree `name` of the folder `parentFd`
// without following any symbolic link, fd-relative all the way down
// (unlinkat), and without leaving the file system of `parentFd`: a folder on
// another mount is neither entered nor removed (mountInside). Succeeds when
// nothing is left; otherwise reports the first error met. Holds a bounded
// number of descriptors and no stack per level, whatever the depth (see
// FolderStack.h).
FileOpResult deleteTreeAt(int parentFd, const std::string& name, ReadOnlyFolders readOnly = ReadOnlyFolders::keep);

// The same for a path, whose folders are resolved as any path is.
FileOpResult deleteTree(const std::string& path, ReadOnlyFolders readOnly = ReadOnlyFolders::keep);

}  // namespace harrowfen::platform
