#pragma once
// A fresh folder under $TMPDIR (or /tmp) for one test, removed with everything
// inside it when the object goes away. Symbolic links inside are removed, never followed.

#include <cstdint>
#include <memory>
#include <string>

namespace harrowfen::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    // Creates the folder at `relative` with all missing parents; returns its path.
    std::string makeFolder(const std::string& relative) const;
    // Writes `content` into the file at `relative` (parents created); returns its path.
    std::string writeFile(const std::string& relative, const std::string& content) const;
    // Creates a file at `relative` whose allocation is exactly `bytes` rounded
    // up to the file system's blocks (posix_fallocate); returns its path.
    std::string allocateFile(const std::string& relative, std::int64_t bytes) const;

    // Creates `levels` nested folders each named `levelName` below the folder
    // at `relative` (created too), folder by folder relative to descriptors,
    // so the deepest path may be longer than PATH_MAX. The descriptor of the
    // deepest folder, owned by the caller. With `fileName`, an empty file of
    // that name beside each nested folder.
    int makeDeepFolder(const std::string& relative, int levels, const std::string& levelName,
                       const std::string& fileName = {}) const;

private:
    std::string m_path;
};

// A temp folder in memory (/dev/shm) where there is one, else where
// TempFolder makes it: removing a deep chain of folders costs a busy disk
// seconds per thousand levels, and a second file system shows moves that
// cannot be renames.
std::unique_ptr<TempFolder> tempFolderInMemory();

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);  // value null: unset
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};

}  // namespace harrowfen::testing
