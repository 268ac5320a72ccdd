// vardelune-rankd: the ranking service of the challenge modes.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "VardeluneVersion.h"
#include "server/Options.h"
#include "server/Service.h"
#include "server/Store.h"

namespace {

// The store the service is made with before the database is open: the port comes first, and
// the database is opened by the user the service becomes. Nothing is served before open().
class DeferredStore final : public rankd::RankStore {
public:
    void open(std::unique_ptr<rankd::RankStore> store) { store_ = std::move(store); }
    rankd::Standing submit(const rankd::Submission& s, int64_t nowMs) override {
        return store_->submit(s, nowMs);
    }
    rankd::Admitted submitIfAllowed(const rankd::Submission& s, const rankd::Allowance& a,
                                    int64_t nowMs) override {
        return store_->submitIfAllowed(s, a, nowMs);
    }
    void forgetAllowances(int64_t beforeMs) override { store_->forgetAllowances(beforeMs); }
    std::vector<rankd::BoardRow> board(int mode, int limit) override {
        return store_->board(mode, limit);
    }
    int64_t playerCount(int mode) override { return store_->playerCount(mode); }
    std::optional<rankd::StoredScore> find(int mode, const std::string& userId) override {
        return store_->find(mode, userId);
    }
    const char* backendName() const override { return store_->backendName(); }
    void checkWritable(int64_t nowMs) override { store_->checkWritable(nowMs); }
    std::optional<uint64_t> version() override { return store_->version(); }

private:
    std::unique_ptr<rankd::RankStore> store_;
};

// The user named by --user, or null; false (with the reason printed) when the service must
// not start: as root without --user, or a --user it cannot become.
bool userToBecome(const rankd::Options& o, const passwd*& become) {
    become = nullptr;
    if (o.user.empty()) {
        if (geteuid() != 0)
            return true;
        std::fprintf(stderr,
                     "vardelune-rankd: refusing to run as root; start it as a user of its own, "
                     "or pass --user NAME to become NAME once the port is bound\n");
        return false;
    }
    become = getpwnam(o.user.c_str());
    if (!become) {
        std::fprintf(stderr, "vardelune-rankd: --user %s: no such user\n", o.user.c_str());
        return false;
    }
    if (become->pw_uid == 0) {
        std::fprintf(stderr, "vardelune-rankd: --user must name a user other than root\n");
        return false;
    }
    if (geteuid() != 0 && become->pw_uid != geteuid()) {
        std::fprintf(stderr, "vardelune-rankd: --user %s needs the service started as root\n",
                     o.user.c_str());
        return false;
    }
    return true;
}

// Groups first, then the group, then the user; and root must be out of reach afterwards.
bool dropTo(const passwd& user) {
    return initgroups(user.pw_name, user.pw_gid) == 0 && setgid(user.pw_gid) == 0 &&
           setuid(user.pw_uid) == 0 && setuid(0) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const rankd::Options o = rankd::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (o.mode) {
        case rankd::Options::Mode::Error:
            std::fprintf(stderr, "vardelune-rankd: %s\n%s", o.error.c_str(),
                         rankd::usageText().c_str());
            return 2;
        case rankd::Options::Mode::Help:
            std::fputs(rankd::usageText().c_str(), stdout);
            return 0;
        case rankd::Options::Mode::Version:
            std::printf("vardelune-rankd %s\n", vardelune::kVersion);
            return 0;
        case rankd::Options::Mode::Serve:
            break;
    }

    // SIGINT and SIGTERM are taken by one thread below; every thread started after this
    // inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the service

    // Every waiting client holds a descriptor: take all the system allows this process.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Scores and the request log (addresses, user ids) are for the service's user alone:
    // SQLite, the log and the ready file all create their files under this mask.
    umask(077);
    // Decided before anything is bound or created, so a refusal leaves nothing behind.
    const passwd* become = nullptr;
    if (!userToBecome(o, become))
        return 1;

    // The port is bound first (as root, when told to become --user); the log and the
    // database are opened after, by the user that will write them.
    rankd::RequestLog log;
    DeferredStore store;
    rankd::RankService service(store, o, log);
    const int port = service.bind(o.host, o.port);
    if (port < 0) {
        const int why = service.bindError();
        if (why == EADDRINUSE)
            std::fprintf(stderr,
                         "vardelune-rankd: %s:%d is already in use (another service is "
                         "listening there); not starting\n",
                         o.host.c_str(), o.port);
        else
            std::fprintf(stderr, "vardelune-rankd: cannot listen on %s:%d: %s\n", o.host.c_str(),
                         o.port, why ? std::strerror(why) : "no such address");
        return 1;
    }
    if (become && geteuid() == 0 && !dropTo(*become)) {
        std::fprintf(stderr, "vardelune-rankd: cannot become %s: %s\n", o.user.c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (!log.open(o.logFile)) {
        std::fprintf(stderr, "vardelune-rankd: cannot open the log %s\n", o.logFile.c_str());
        return 1;
    }
    try {
        store.open(rankd::openStore(o.db, o.threads));
    } catch (const rankd::StoreError& e) {
        std::fprintf(stderr, "vardelune-rankd: %s\n", e.what());
        return 1;
    }

    // Only the database's kind goes to the log: a PostgreSQL URI may hold a password.
    log.line("listening on " + o.host + ":" + std::to_string(port) + " (" + store.backendName() +
             (rankd::isPostgresUri(o.db) ? "" : " " + o.db) + ", " + std::to_string(o.threads) +
             " threads)");

    std::thread stopper([&service, &log, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        log.line(std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
        service.stop();
    });
    std::atomic<bool> ended{false};
    std::thread ready;
    if (!o.readyFile.empty()) {
        ready = std::thread([&service, &o, &ended, port] {
            if (service.waitUntilServing(ended))
                std::ofstream(o.readyFile, std::ios::trunc) << port << "\n";
        });
    }
    const bool served = service.serve();
    ended = true;
    if (ready.joinable())
        ready.join();
    // serve() also ends when the socket fails; wake the signal thread so it can be joined.
    if (stopper.joinable()) {
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return served ? 0 : 1;
}
