#pragma once
// Runs the real vardelune-rankd as a child process on a free loopback port, for the tests of
// the service and of the game's client. The child gets its own log file; the port comes from
// its --ready-file.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef VARDELUNE_RANKD
#error "VARDELUNE_RANKD must name the vardelune-rankd binary"
#endif

namespace rankd_test {

// A scratch folder removed at the end.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/vd_rankd_XXXXXX";
        if (mkdtemp(pattern))
            path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Ended {
    int exitCode = -1;   // -1 when it was killed, or did not end within the time given
    std::string output;  // standard output and error together
};

// The service refuses to run as root (CI runs the tests as root): there it runs as "nobody",
// as a real installation would under its own user. Hands that user the folders of `paths`
// and those of the files already there; answers the user's ids, or none when not root.
struct RunAs {
    bool change = false;
    uid_t uid = 0;
    gid_t gid = 0;
};
inline RunAs unprivilegedUser(const std::vector<std::string>& paths) {
    RunAs as;
    if (geteuid() != 0)
        return as;
    const passwd* pw = getpwnam("nobody");
    if (!pw)
        return as;  // the service will say why it does not start
    as = {true, pw->pw_uid, pw->pw_gid};
    for (const std::string& p : paths) {
        if (p.empty() || p.rfind("postgres", 0) == 0)
            continue;
        const std::filesystem::path file(p);
        const std::string folder = file.parent_path().string();
        if (folder.empty() || folder == "/" || folder == "/tmp")
            continue;  // only a folder of the test's own is handed over
        std::error_code ec;
        for (const std::string& f : {folder, p, p + "-wal", p + "-shm", p + "-journal"})
            if (!f.empty() && std::filesystem::exists(f, ec) && chown(f.c_str(), as.uid, as.gid)) {
                // A file that cannot be handed over shows as the service's own error.
            }
    }
    return as;
}

// In the child between fork and exec.
inline void becomeUser(const RunAs& as) {
    if (as.change && (setgroups(0, nullptr) != 0 || setgid(as.gid) != 0 || setuid(as.uid) != 0))
        _exit(126);
}

// The service's program where the user it runs as can reach it. As root the service runs as
// "nobody", who cannot enter a build in a private folder (a CI checkout under a 0700
// temporary folder): the program is then hard-linked (or copied) once into a folder of its
// own, removed when the tests end.
inline const std::string& rankdProgram() {
    struct Reachable {
        std::string folder, program = VARDELUNE_RANKD;
        Reachable() {
            if (geteuid() != 0)
                return;
            char pattern[] = "/tmp/vd_rankd_program_XXXXXX";
            if (!mkdtemp(pattern))
                return;
            folder = pattern;
            ::chmod(pattern, 0755);
            const std::string copy = folder + "/vardelune-rankd";
            std::error_code ec;
            std::filesystem::create_hard_link(VARDELUNE_RANKD, copy, ec);
            if (ec)
                std::filesystem::copy_file(VARDELUNE_RANKD, copy, ec);
            if (!ec)
                program = copy;
        }
        ~Reachable() {
            std::error_code ec;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ec);
        }
    };
    static const Reachable reachable;
    return reachable.program;
}

// Runs vardelune-rankd with `args` until it ends on its own (killed after `within`), its
// output going to `outputFile`.
inline Ended runToEnd(std::vector<std::string> args, const std::string& outputFile,
                      std::chrono::milliseconds within = std::chrono::seconds(20),
                      bool asRoot = false) {
    std::vector<std::string> paths;
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--db" || args[i] == "--log")
            paths.push_back(args[i + 1]);
    const RunAs as = asRoot ? RunAs{} : unprivilegedUser(paths);
    args.insert(args.begin(), rankdProgram());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        becomeUser(as);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Ended ended;
    if (pid < 0)
        return ended;
    const auto deadline = std::chrono::steady_clock::now() + within;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ended.output = readWhole(outputFile);
            return ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status))
        ended.exitCode = WEXITSTATUS(status);
    ended.output = readWhole(outputFile);
    return ended;
}

class RankdProcess {
public:
    // `db` is a file or a postgresql:// URI; `extra` more flags. The log goes to logFile.
    RankdProcess(std::string db, std::string logFile, std::vector<std::string> extra = {})
        : db_(std::move(db)), log_(std::move(logFile)), extra_(std::move(extra)) {}
    ~RankdProcess() { kill(SIGKILL); }
    RankdProcess(const RankdProcess&) = delete;
    RankdProcess& operator=(const RankdProcess&) = delete;

    // Starts the service and waits until it accepts requests; false when it did not come up
    // within the time given.
    bool start(std::chrono::milliseconds within = std::chrono::seconds(30)) {
        kill(SIGKILL);
        const std::string ready = log_ + ".ready";
        std::error_code ec;
        std::filesystem::remove(ready, ec);
        std::vector<std::string> args = {rankdProgram(), "--db",      db_,  "--listen",
                                         "127.0.0.1:0",  "--log",     log_, "--ready-file",
                                         ready,          "--threads", "8"};
        args.insert(args.end(), extra_.begin(), extra_.end());
        // Built before the fork: the child of a threaded program may only exec.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        RunAs as = unprivilegedUser({db_, log_});
        as.change = as.change && !asRoot_;
        const rlim_t fileLimit = fileSizeLimit_;
        pid_ = fork();
        if (pid_ == 0) {
            if (fileLimit > 0) {
                // A disk that fills up: writes past the limit fail (EFBIG) instead of killing.
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{fileLimit, fileLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            becomeUser(as);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid_ < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = readWhole(ready);
            if (!text.empty() && text.back() == '\n') {
                port_ = std::atoi(text.c_str());
                return port_ > 0;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;  // it ended on its own: a bad flag or an unusable database
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Sends `sig` and waits for the end; answers the exit status as waitpid gives it.
    int kill(int sig) {
        if (pid_ <= 0)
            return 0;
        ::kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    // Starts it as root all the same (with --user among the flags, or to see it refuse); the
    // folders still go to "nobody".
    void runAsRoot() { asRoot_ = true; }
    pid_t pid() const { return pid_; }
    // Files the service writes may grow to `bytes` at most, as if the disk were full then.
    void limitFileSize(size_t bytes) { fileSizeLimit_ = bytes; }
    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string log() const { return readWhole(log_); }

private:
    std::string db_, log_;
    std::vector<std::string> extra_;
    pid_t pid_ = -1;
    int port_ = 0;
    size_t fileSizeLimit_ = 0;
    bool asRoot_ = false;
};

}  // namespace rankd_test
