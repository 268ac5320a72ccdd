#pragma once
// The service: the four ranking scripts behind the HTTP front, with the checks on every
// request (size, grammar, plausibility, rate per address) and one log line each.

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/HttpFront.h"
#include "server/Options.h"
#include "server/RateLimiter.h"
#include "server/RequestLog.h"
#include "server/Store.h"

namespace rankd {

class RankService {
public:
    RankService(RankStore& store, const Options& options, RequestLog& log);
    ~RankService();
    RankService(const RankService&) = delete;
    RankService& operator=(const RankService&) = delete;

    // Binds the listening socket; answers the port (the chosen one for port 0), or -1.
    int bind(const std::string& host, int port);
    // errno of the failed bind (EADDRINUSE for a taken port), 0 when there was none.
    int bindError() const { return bindError_; }
    // Serves until stop(); false when the socket failed.
    bool serve();
    void stop();
    // Waits until serve() accepts connections (true) or `giveUp` turns true (false).
    bool waitUntilServing(const std::atomic<bool>& giveUp) const;

private:
    HttpResponse handle(const HttpRequest& req, const std::string& peer);
    HttpResponse route(const HttpRequest& req, const std::string& client, std::string& note);
    // Whether the request's Origin is one of --allow-origin's.
    bool originAllowed(const HttpRequest& req) const;
    // Whether the Origin names the Host the request was sent to: the page's own service.
    static bool sameOrigin(const HttpRequest& req);
    // The rows of the mode's board as answered, from the copy kept of the last read while no
    // one has written since (the store's version), or, for a store without one (PostgreSQL
    // shared with other services), for kUnversionedBoardLife.
    struct Board {
        std::string text;  // the rows as the game reads them
        std::vector<BoardRow> rows;
    };
    std::shared_ptr<const Board> boardOf(int mode);
    // The public page of the mode's board, kept while the board is the same.
    HttpResponse page(const HttpRequest& req, int mode, std::string& note);
    // Drops the buckets of the submission allowance no one has used for long, now and then.
    void forgetIdleAllowances(int64_t now);
    // An accepted submission on the board: the next answer reads it again.
    void forgetBoard(int mode);
    // Whether the store took its last small write (checked again when a second has passed).
    bool storeTakesWrites();

    RankStore& store_;
    Options options_;
    RequestLog& log_;
    RateLimiter requests_;
    std::atomic<int64_t> nextAllowanceSweep_{0};  // wall-clock ms
    std::unique_ptr<HttpFront> front_;
    int bindError_ = 0;
    std::mutex healthMutex_;
    std::atomic<bool> healthy_{true};
    std::atomic<int64_t> lastFailedWrite_{0};  // steady clock ticks; 0 = the last one worked
    std::chrono::steady_clock::time_point nextHealthCheck_;

    static constexpr std::chrono::milliseconds kUnversionedBoardLife{1000};
    struct Cached {
        std::shared_ptr<const Board> board;
        std::optional<uint64_t> version;
        std::chrono::steady_clock::time_point at;
        uint64_t generation = 0;
    };
    std::mutex boardsMutex_;
    std::array<Cached, kModeCount + 1> boards_;  // by mode, 1 to 4
    struct Page {
        std::shared_ptr<const Board> source;
        std::shared_ptr<const std::string> html;
        std::string etag;
    };
    std::array<Page, kModeCount + 1> pages_;  // under boardsMutex_
};

}  // namespace rankd
