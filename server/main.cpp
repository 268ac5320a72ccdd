// vardelune-rankd: the ranking service of the challenge modes.
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "server/Options.h"
#include "server/Service.h"
#include "server/Store.h"

#ifndef VARDELUNE_VERSION
#define VARDELUNE_VERSION "0.0.0"
#endif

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
            std::printf("vardelune-rankd %s\n", VARDELUNE_VERSION);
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

    rankd::RequestLog log(o.logFile);
    if (!log.isOpen()) {
        std::fprintf(stderr, "vardelune-rankd: cannot open the log %s\n", o.logFile.c_str());
        return 1;
    }
    std::unique_ptr<rankd::RankStore> store;
    try {
        store = rankd::openStore(o.db, o.threads);
    } catch (const rankd::StoreError& e) {
        std::fprintf(stderr, "vardelune-rankd: %s\n", e.what());
        return 1;
    }

    rankd::RankService service(*store, o, log);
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
    // Only the database's kind goes to the log: a PostgreSQL URI may hold a password.
    log.line("listening on " + o.host + ":" + std::to_string(port) + " (" + store->backendName() +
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
