#include "data/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/platform/SaveHook.h"

int FileOps::openTemp(std::string& pathTemplate) {
    // mkstemp replaces the X's in the caller's string, so afterwards pathTemplate holds the name
    // of the file created.
    return ::mkstemp(pathTemplate.data());
}

ssize_t FileOps::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int FileOps::fsync(int fd) {
    return ::fsync(fd);
}

int FileOps::close(int fd) {
    return ::close(fd);
}

int FileOps::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int FileOps::fsyncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int rc = ::fsync(fd);
    ::close(fd);
    return rc;
}

int FileOps::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

int FileOps::link(const std::string& existing, const std::string& newName) {
    // Unlike rename, link fails with EEXIST when newName is already there.
    return ::link(existing.c_str(), newName.c_str());
}

// Adds to `names` without clearing it first.
bool FileOps::readDir(const std::string& dir, std::vector<std::string>& names) {
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return false;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(d);
    return true;
}

int FileOps::openForReading(const std::string& path, int flags) {
    return ::open(path.c_str(), flags);
}

ssize_t FileOps::read(int fd, void* data, size_t size) {
    return ::read(fd, data, size);
}

namespace {

FileOps*& installedOps() {
    static FileOps* ops = nullptr;
    return ops;
}

}  // namespace

FileOps& fileOps() {
    static FileOps real;
    FileOps* ops = installedOps();
    return ops ? *ops : real;
}

// Null brings back the real operations. The pointer is not owned, so the object must live as long
// as it is installed; the previous one is answered so that the caller can restore it.
FileOps* setFileOps(FileOps* ops) {
    FileOps* previous = installedOps();
    installedOps() = ops;
    return previous;
}

namespace {

constexpr const char kTempMarker[] = ".tmp-";
constexpr const char kOldMarker[] = ".old-";
constexpr std::size_t kTempMarkerLength = sizeof kTempMarker - 1;
// isTemporarySaveName looks for both markers at the same offset, which works only while they are
// equally long.
static_assert(sizeof kOldMarker == sizeof kTempMarker);
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

// Writes all of `bytes`, resuming after short writes and interrupted calls.
bool writeAll(FileOps& ops, int fd, const std::string& bytes) {
    // After a short write of 4 out of 10 bytes, the next call starts at byte 4 and asks for the
    // remaining 6.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ops.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;  // no progress and no error: give up rather than spin
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int fsyncRetrying(FileOps& ops, int fd) {
    int rc;
    do {
        rc = ops.fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

std::string temporaryNamePattern(const std::string& fileName) {
    return "." + fileName + kTempMarker + std::string(kTempSuffixLength, 'X');
}

std::string keptOldName(const std::string& fileName, const std::string& suffix) {
    return "." + fileName + kOldMarker + suffix;
}

// Counts from the end: ".BOSS.plist.tmp-a1B2c3" has 22 characters and the tail is 5 + 6 = 11, so
// the marker must start at 11. The last six characters may be anything, but a kept old name is
// recognised only if its suffix is six long.
bool isTemporarySaveName(const std::string& name) {
    const std::size_t tail = kTempMarkerLength + kTempSuffixLength;
    if (name.size() <= 1 + tail || name[0] != '.')
        return false;
    const std::size_t marker = name.size() - tail;
    return name.compare(marker, kTempMarkerLength, kTempMarker) == 0 ||
           name.compare(marker, kTempMarkerLength, kOldMarker) == 0;
}

namespace {

struct SplitPath {
    std::string dir;     // "." when the path has no folder
    std::string prefix;  // the folder with its separator, or empty
    std::string base;
};

SplitPath splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", "", path};
    // The folder keeps its '/', so "/a" gives "/" rather than an empty folder.
    return {path.substr(0, slash + 1), path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

// On success the file is flushed and closed, and the caller must rename or remove it; on failure
// it is unlinked here. It lies in the target's own folder because rename cannot cross file
// systems.
bool writeTemporary(const std::string& path, const std::string& bytes, std::string& temp) {
    FileOps& ops = fileOps();
    const SplitPath parts = splitPath(path);
    temp = parts.prefix + temporaryNamePattern(parts.base);

    const int fd = ops.openTemp(temp);
    if (fd < 0)
        return false;
    const auto discard = [&](bool closeFirst) {
        const int saved = errno;
        if (closeFirst)
            ops.close(fd);
        ops.unlink(temp);  // if even this fails, the next launch removes it
        errno = saved;
        return false;
    };
    // The flush must succeed before any rename, or a crash could leave the final name on a file
    // whose contents never reached the disk.
    if (!writeAll(ops, fd, bytes) || fsyncRetrying(ops, fd) != 0)
        return discard(true);
    // The descriptor is gone after close() whatever it answers; never close it twice.
    if (ops.close(fd) != 0)
        return discard(false);
    return true;
}

bool flushFolderOf(const std::string& path) {
    // Some file systems cannot flush a directory (EINVAL); what was done there still stands.
    return fileOps().fsyncDir(splitPath(path).dir) == 0 || errno == EINVAL;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    FileOps& ops = fileOps();
    std::string temp;
    if (!writeTemporary(path, bytes, temp))
        return false;
    if (ops.rename(temp, path) != 0) {
        const int saved = errno;
        ops.unlink(temp);
        engine::afterSave();
        errno = saved;
        return false;
    }
    // The new contents are already in place here. A false answer from this point on means that the
    // rename may not survive a power cut, not that the old file is still there.
    const bool flushed = flushFolderOf(path);
    const int saved = errno;
    engine::afterSave();
    errno = saved;
    return flushed;
}

ReadResult readRegularFile(const std::string& path, std::size_t cap, std::string& bytes,
                           bool followLinks) {
    bytes.clear();
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    FileOps& ops = fileOps();
    const int fd = ops.openForReading(path, flags);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        return errno == ELOOP ? ReadResult::NotRegular : ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return ReadResult::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::NotRegular;
    }
    char chunk[16384];
    for (;;) {
        const ssize_t got = ops.read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return ReadResult::Failed;
        }
        if (got == 0)
            break;
        bytes.append(chunk, std::size_t(got));
        if (bytes.size() > cap) {
            ::close(fd);
            return ReadResult::TooLarge;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}
