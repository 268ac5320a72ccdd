#pragma once
// File-system calls that fail on request, and calls that are noted one by one or stop the
// process on a chosen one: the seams the atomic-save and save-group tests go through.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/FileOps.h"

enum class Call { OpenTemp, Write, Fsync, Close, Rename, FsyncDir, Unlink, Link };
inline constexpr int kCallKinds = 8;

inline const char* callName(Call call) {
    switch (call) {
        case Call::OpenTemp:
            return "openTemp";
        case Call::Write:
            return "write";
        case Call::Fsync:
            return "fsync";
        case Call::Close:
            return "close";
        case Call::Rename:
            return "rename";
        case Call::FsyncDir:
            return "fsyncDir";
        case Call::Unlink:
            return "unlink";
        case Call::Link:
            return "link";
    }
    return "?";
}

// The real operations, except that the `nth` call of kind `failing` (counting from 1) fails
// with `error`, and writes may be capped at `maxWrite` bytes.
class FaultyOps : public FileOps {
public:
    Call failing = Call::OpenTemp;
    int nth = 0;  // 0: nothing fails
    int error = EIO;
    int failCount = 1;       // how many calls in a row fail from the nth on
    size_t maxWrite = 0;     // 0: whole writes
    int interruptEvery = 0;  // every k-th write fails with EINTR first
    int writes = 0;

    int openTemp(std::string& t) override {
        return fail(Call::OpenTemp) ? -1 : FileOps::openTemp(t);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        ++writes;
        if (interruptEvery && writes % interruptEvery == 1) {
            errno = EINTR;
            return -1;
        }
        if (fail(Call::Write))
            return -1;
        return FileOps::write(fd, data, maxWrite ? std::min(size, maxWrite) : size);
    }
    int fsync(int fd) override { return fail(Call::Fsync) ? -1 : FileOps::fsync(fd); }
    int close(int fd) override {
        if (fail(Call::Close)) {
            FileOps::close(fd);  // like Linux: the descriptor is released even on error
            errno = error;
            return -1;
        }
        return FileOps::close(fd);
    }
    int rename(const std::string& a, const std::string& b) override {
        return fail(Call::Rename) ? -1 : FileOps::rename(a, b);
    }
    int fsyncDir(const std::string& d) override {
        return fail(Call::FsyncDir) ? -1 : FileOps::fsyncDir(d);
    }
    int unlink(const std::string& p) override {
        return fail(Call::Unlink) ? -1 : FileOps::unlink(p);
    }
    int link(const std::string& a, const std::string& b) override {
        return fail(Call::Link) ? -1 : FileOps::link(a, b);
    }

private:
    int seen_[kCallKinds] = {};
    bool fail(Call call) {
        const int count = ++seen_[static_cast<int>(call)];
        if (call != failing || nth == 0 || count < nth || count >= nth + failCount)
            return false;
        errno = error;
        return true;
    }
};

// A disk that takes nothing more: every write fails with ENOSPC.
struct FullDisk : FaultyOps {
    FullDisk() {
        failing = Call::Write;
        nth = 1;
        failCount = 1 << 30;
        error = ENOSPC;
    }
};

// A folder that takes no changes (EROFS), as a read-only mount or a locked card gives it.
class ReadOnlyOps : public FileOps {
public:
    int openTemp(std::string&) override { return refuse(); }
    int rename(const std::string&, const std::string&) override { return refuse(); }
    int unlink(const std::string&) override { return refuse(); }
    int link(const std::string&, const std::string&) override { return refuse(); }

private:
    static int refuse() {
        errno = EROFS;
        return -1;
    }
};

// The real operations, except that the files named in `denied` (base names) cannot be read, as
// when an earlier run as the superuser left them owned by root with mode 0600: opening them
// fails with `openError`, or, with `failReads`, they open but every read fails with EIO.
// Renames and removals still work, as they do in a folder the player owns: only the game can
// keep itself from replacing what it could not read.
class UnreadableOps : public FileOps {
public:
    std::set<std::string> denied;
    int openError = EACCES;
    bool failReads = false;

    int openForReading(const std::string& path, int flags) override {
        const bool deny = denied.count(base(path)) > 0;
        if (deny && !failReads) {
            errno = openError;
            return -1;
        }
        const int fd = FileOps::openForReading(path, flags);
        if (fd >= 0) {
            // A number may come back for another file once the last one was closed.
            if (deny)
                failing_.insert(fd);
            else
                failing_.erase(fd);
        }
        return fd;
    }
    ssize_t read(int fd, void* data, size_t size) override {
        if (failing_.count(fd)) {
            errno = EIO;
            return -1;
        }
        return FileOps::read(fd, data, size);
    }

private:
    static std::string base(const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    std::set<int> failing_;
};

// The real operations, each noted as a step ("rename .USER.plist.tmp-Ab12Cd USER.plist"),
// with the process stopped by SIGKILL just before or just after a chosen step.
class SteppedOps : public FileOps {
public:
    struct Step {
        Call call;
        std::string what;  // the base names of the files involved
    };
    std::vector<Step> steps;
    size_t killBefore = 0;  // 1-based step number; 0: never
    size_t killAfter = 0;
    // Called with each step before it runs, e.g. to stop at the rename of one file.
    bool (*killWhen)(const Step&) = nullptr;

    int openTemp(std::string& t) override {
        begin(Call::OpenTemp, base(t));
        const int fd = FileOps::openTemp(t);
        if (fd >= 0)
            names_[fd] = base(t);
        return end(fd);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        begin(Call::Write, names_[fd]);
        return end(FileOps::write(fd, data, size));
    }
    int fsync(int fd) override {
        begin(Call::Fsync, names_[fd]);
        return end(FileOps::fsync(fd));
    }
    int close(int fd) override {
        begin(Call::Close, names_[fd]);
        return end(FileOps::close(fd));
    }
    int rename(const std::string& a, const std::string& b) override {
        begin(Call::Rename, base(a) + " " + base(b));
        return end(FileOps::rename(a, b));
    }
    int fsyncDir(const std::string& d) override {
        begin(Call::FsyncDir, "");
        return end(FileOps::fsyncDir(d));
    }
    int unlink(const std::string& p) override {
        begin(Call::Unlink, base(p));
        return end(FileOps::unlink(p));
    }
    int link(const std::string& a, const std::string& b) override {
        begin(Call::Link, base(a) + " " + base(b));
        return end(FileOps::link(a, b));
    }

private:
    static std::string base(const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    void begin(Call call, std::string what) {
        steps.push_back({call, std::move(what)});
        if (steps.size() == killBefore || (killWhen && killWhen(steps.back())))
            ::kill(::getpid(), SIGKILL);
    }
    template <class T>
    T end(T result) {
        if (steps.size() == killAfter) {
            const int saved = errno;
            ::kill(::getpid(), SIGKILL);
            errno = saved;
        }
        return result;
    }
    std::map<int, std::string> names_;
};

// Runs `body` in a child process and answers whether the child ended by SIGKILL (or, when
// `mayFinish`, ran to its end).
inline bool killedInChild(const std::function<void()>& body, bool mayFinish = false) {
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    if (mayFinish && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
