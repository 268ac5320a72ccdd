#include "data/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int FileOps::openTemp(std::string& pathTemplate) {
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

FileOps* setFileOps(FileOps* ops) {
    FileOps* previous = installedOps();
    installedOps() = ops;
    return previous;
}

namespace {

constexpr const char kTempMarker[] = ".tmp-";
constexpr std::size_t kTempMarkerLength = sizeof kTempMarker - 1;
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

// Writes all of `bytes`, resuming after short writes and interrupted calls.
bool writeAll(FileOps& ops, int fd, const std::string& bytes) {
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

bool isTemporarySaveName(const std::string& name) {
    const std::size_t tail = kTempMarkerLength + kTempSuffixLength;
    return name.size() > 1 + tail && name[0] == '.' &&
           name.compare(name.size() - tail, kTempMarkerLength, kTempMarker) == 0;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    FileOps& ops = fileOps();
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = (slash == std::string::npos ? "" : dir) + temporaryNamePattern(base);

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
    if (!writeAll(ops, fd, bytes) || fsyncRetrying(ops, fd) != 0)
        return discard(true);
    // The descriptor is gone after close() whatever it answers; never close it twice.
    if (ops.close(fd) != 0)
        return discard(false);
    if (ops.rename(temp, path) != 0)
        return discard(false);
    // Some file systems cannot flush a directory (EINVAL); the rename itself has happened.
    if (ops.fsyncDir(dir) != 0 && errno != EINVAL)
        return false;
    return true;
}
