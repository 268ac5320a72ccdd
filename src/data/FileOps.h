#pragma once
// The few file-system calls an atomic save makes, behind one small interface so that tests can
// make any of them fail (ENOSPC, EIO) or write short, and watch the old file survive.
// Every call answers like its POSIX counterpart: -1 with errno set on failure.

#include <sys/types.h>

#include <string>
#include <vector>

class FileOps {
public:
    virtual ~FileOps() = default;

    // mkstemp(): replaces the trailing "XXXXXX" of `pathTemplate` and opens that new file.
    virtual int openTemp(std::string& pathTemplate);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    // Flushes the directory entry itself, so that a rename survives a power cut.
    virtual int fsyncDir(const std::string& dir);
    virtual int unlink(const std::string& path);
    // A second name for an existing file (a hard link): a save group keeps the old contents
    // under it until its renames are through.
    virtual int link(const std::string& existing, const std::string& newName);
    // The names in `dir` (without "." and ".."); false when it cannot be read.
    virtual bool readDir(const std::string& dir, std::vector<std::string>& names);
    // open() for reading with `flags`, and read(): every look into a save goes through these,
    // so that a test can deny one file (EACCES) or fail its read (EIO) even as the superuser.
    virtual int openForReading(const std::string& path, int flags);
    virtual ssize_t read(int fd, void* data, size_t size);
};

// The operations every save goes through: the real ones unless a test installed others.
FileOps& fileOps();
// Installs `ops` (not owned; nullptr restores the real ones) and answers the previous ones.
FileOps* setFileOps(FileOps* ops);

// Replaces the file at `path` with `bytes` so that, whatever happens, it holds either its old
// contents or the new ones: a uniquely named temporary file in the same directory is written in
// full, flushed, closed and renamed over `path`, then the directory is flushed. On failure the
// temporary file is removed, errno tells why and the answer is false; the old file is untouched
// unless only the final directory flush failed (the new contents are then in place but may not
// survive a power cut).
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// The first half of writeFileAtomically: `bytes` written in full to a new temporary file beside
// `path`, flushed and closed; `temp` receives its path. On failure nothing is left behind and
// errno tells why.
bool writeTemporary(const std::string& path, const std::string& bytes, std::string& temp);
// fsyncDir() of the folder holding `path`; a file system that cannot flush a folder (EINVAL)
// counts as flushed.
bool flushFolderOf(const std::string& path);

enum class ReadResult { Ok, Missing, NotRegular, TooLarge, Failed };
// Reads a whole regular file of at most `cap` bytes. It is opened without blocking, so a named
// pipe or a device in its place answers NotRegular at once instead of waiting for a writer.
// followLinks = false refuses a symbolic link (NotRegular). errno is set for Failed.
ReadResult readRegularFile(const std::string& path, std::size_t cap, std::string& bytes,
                           bool followLinks = true);

// The temporary name writeFileAtomically uses for `fileName`: ".NAME.tmp-XXXXXX".
std::string temporaryNamePattern(const std::string& fileName);
// The second name a save group keeps for the old `fileName` while it replaces it, from the
// six characters that mkstemp() put into the group's temporary: ".NAME.old-XXXXXX".
std::string keptOldName(const std::string& fileName, const std::string& suffix);
// True for names of either form, which only an interrupted save leaves behind.
bool isTemporarySaveName(const std::string& name);
