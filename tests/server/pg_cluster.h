#pragma once
// A throwaway PostgreSQL cluster for the tests: Debian's initdb and postgres in a temporary
// folder, reached only through a Unix socket in that folder (no TCP port). PostgreSQL refuses
// to run as root, so under root (CI) the cluster runs as the unprivileged user "nobody".

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace rankd_test {

class PgCluster {
public:
    PgCluster() { start(); }
    ~PgCluster() {
        if (postgres_ > 0) {
            ::kill(postgres_, SIGINT);  // fast shutdown: ends the sessions, then stops
            int status = 0;
            waitpid(postgres_, &status, 0);
        }
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    std::string uri(const std::string& database = "postgres") const {
        return "postgresql:///" + database + "?host=" + dir_ + "&port=" + kPort + "&user=rankd";
    }

    // A new empty database in the cluster, for one test; answers its URI.
    std::string freshDatabase() {
        const std::string name = "t" + std::to_string(++databases_);
        PGconn* c = PQconnectdb(uri().c_str());
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        PQfinish(c);
        return made ? uri(name) : std::string();
    }

private:
    static constexpr const char* kPort = "5432";  // only names the socket file in dir_

    static std::string binDir() {
        std::string best;
        int bestVersion = -1;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            const std::string bin = e.path().string() + "/bin";
            const int version = std::atoi(e.path().filename().string().c_str());
            if (version > bestVersion && std::filesystem::exists(bin + "/initdb", ec) &&
                std::filesystem::exists(bin + "/postgres", ec)) {
                best = bin;
                bestVersion = version;
            }
        }
        return best;
    }

    // The end of a log, for the message: the folder goes with the cluster.
    static std::string tail(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
    }

    // Starts `args` as the cluster's user with its output in `logPath`; answers the pid.
    pid_t spawn(std::vector<std::string> args, const std::string& logPath) {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const pid_t pid = fork();
        if (pid == 0) {
            if (logFd >= 0) {
                dup2(logFd, 1);
                dup2(logFd, 2);
            }
            if (chdir(dir_.c_str()) != 0)
                _exit(126);
            if (asUser_ && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0))
                _exit(126);
            // A test program that dies leaves no server behind (set after setuid, which
            // clears it).
            prctl(PR_SET_PDEATHSIG, SIGINT);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (logFd >= 0)
            ::close(logFd);
        return pid;
    }

    void start() {
        const std::string bin = binDir();
        if (bin.empty()) {
            error_ = "no PostgreSQL server under /usr/lib/postgresql (scripts/setup installs it)";
            return;
        }
        char pattern[] = "/tmp/vd_pg_XXXXXX";
        if (!mkdtemp(pattern)) {
            error_ = "cannot make a temporary folder";
            return;
        }
        dir_ = pattern;
        if (geteuid() == 0) {
            const passwd* pw = getpwnam("nobody");
            if (!pw) {
                error_ = "running as root and there is no user 'nobody' to run PostgreSQL";
                return;
            }
            asUser_ = true;
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
            if (chown(dir_.c_str(), uid_, gid_) != 0) {
                error_ = "cannot hand " + dir_ + " to 'nobody'";
                return;
            }
        }
        const std::string data = dir_ + "/data";
        const pid_t init = spawn({bin + "/initdb", "-D", data, "-U", "rankd", "-A", "trust", "-E",
                                  "UTF8", "--locale=C", "--no-sync"},
                                 dir_ + "/initdb.log");
        int status = 0;
        if (init < 0 || waitpid(init, &status, 0) != init || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            error_ = "initdb failed:\n" + tail(dir_ + "/initdb.log");
            return;
        }
        // Throwaway data: no fsync. The service's own durability is what the tests check,
        // and PostgreSQL keeps running when the service is killed.
        postgres_ = spawn({bin + "/postgres", "-D", data, "-k", dir_, "-p", kPort, "-c",
                           "listen_addresses=", "-c", "fsync=off", "-c", "max_connections=200"},
                          dir_ + "/postgres.log");
        const std::string ping = "host=" + dir_ + " port=" + kPort + " user=rankd dbname=postgres";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (PQping(ping.c_str()) == PQPING_OK)
                return;
            if (waitpid(postgres_, &status, WNOHANG) == postgres_) {
                postgres_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        error_ = "postgres did not start:\n" + tail(dir_ + "/postgres.log");
    }

    std::string dir_;
    std::string error_;
    bool asUser_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t postgres_ = -1;
    int databases_ = 0;
};

}  // namespace rankd_test
