#include "server/Service.h"

#include <arpa/inet.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "server/BoardPage.h"

namespace rankd {

namespace {

using Clock = std::chrono::steady_clock;

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A burst of a quarter of the minute's allowance, at least a few.
int burstFor(int perMinute) {
    // 60 per minute allows 15 at once, and 8 per minute allows 5. With a limit of 0 the burst has
    // no effect, since allow() returns first.
    return std::max(5, perMinute / 4);
}

bool isAddress(const std::string& s) {
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, s.c_str(), buf) == 1 || inet_pton(AF_INET6, s.c_str(), buf) == 1;
}

// Behind a trusted proxy the client is the address the proxy appended: the last entry of the
// last X-Forwarded-For line. Everything before it, other lines included, came from the client
// and may be forged.
std::string clientAddress(const HttpRequest& req, const std::string& peer, bool trustForwardedFor) {
    if (!trustForwardedFor)
        return peer;
    const std::string v = req.joined("X-Forwarded-For");
    if (v.empty())
        return peer;
    const size_t comma = v.rfind(',');
    std::string last = comma == std::string::npos ? v : v.substr(comma + 1);
    const size_t b = last.find_first_not_of(" \t");
    const size_t e = last.find_last_not_of(" \t");
    last = b == std::string::npos ? std::string() : last.substr(b, e - b + 1);
    return isAddress(last) ? last : peer;
}

std::string countryOf(const HttpRequest& req, const std::string& header) {
    if (header.empty())
        return "ZZ";
    std::string v = req.header(header);
    if (v.size() != 2)
        return "ZZ";
    for (char& c : v) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return "ZZ";
    }
    return v;
}

HttpResponse answer(int status, std::string body) {
    HttpResponse res;
    res.status = status;
    res.body = std::move(body);
    return res;
}

FrontLimits limitsOf(const Options& o) {
    FrontLimits l;
    l.threads = o.threads;
    l.readTimeoutSeconds = o.readTimeout;
    l.keepAliveSeconds = 5;
    l.maxBody = o.maxBody;
    l.maxConnections = o.maxConnections;
    l.maxPerAddress = o.maxPerAddress;
    l.reusePort = o.reusePort;
    return l;
}

}  // namespace

RankService::RankService(RankStore& store, const Options& options, RequestLog& log)
    : store_(store),
      options_(options),
      log_(log),
      requests_(options.rateLimit, burstFor(options.rateLimit)),
      front_(std::make_unique<HttpFront>(
          limitsOf(options),
          [this](const HttpRequest& req, const std::string& peer) { return handle(req, peer); },
          [this](const std::string& peer, const std::string& method, const std::string& path,
                 int status, size_t bytes, const std::string& note) {
              log_.request(peer, method, path, status, bytes, -1.0, note);
          })) {}

RankService::~RankService() {
    stop();
}

bool RankService::originAllowed(const HttpRequest& req) const {
    if (options_.allowOrigins.empty())
        return false;
    const std::string origin = req.header("Origin");
    if (origin.empty())
        return false;
    for (const std::string& o : options_.allowOrigins)
        if (o == origin)  // browsers send the origin serialised: lower case, no path
            return true;
    return false;
}

bool RankService::sameOrigin(const HttpRequest& req) {
    const std::string origin = normalOrigin(req.header("Origin"));
    const std::string host = normalOrigin("http://" + req.header("Host"));
    const size_t a = origin.find("://");
    return !origin.empty() && !host.empty() && origin.substr(a + 3) == host.substr(7);
}

HttpResponse RankService::handle(const HttpRequest& req, const std::string& peer) {
    const auto start = Clock::now();
    const std::string client = clientAddress(req, peer, options_.trustForwardedFor);
    std::string note;
    HttpResponse res = route(req, client, note);
    if (!options_.allowOrigins.empty() && modeForPath(req.path) != 0) {
        // Every answer of the scripts, refusals too, so the page can read a 429 or a 503
        // instead of seeing a network error; the origin echoed, never a wildcard.
        if (originAllowed(req))
            res.headers.emplace_back("Access-Control-Allow-Origin", req.header("Origin"));
        res.headers.emplace_back("Vary", "Origin");
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    log_.request(client, req.method, req.path, res.status, res.body.size(), ms, note);
    return res;
}

HttpResponse RankService::route(const HttpRequest& req, const std::string& client,
                                std::string& note) {
    if (req.path == "/healthz") {
        if (req.method != "GET" && req.method != "HEAD") {
            HttpResponse res = answer(405, "method not allowed\n");
            res.headers.emplace_back("Allow", "GET, HEAD");
            note = "wrong method";
            return res;
        }
        if (storeTakesWrites())
            return answer(200, "ok\n");
        note = "the database takes no writes";
        return answer(503, "the database takes no writes\n");
    }
    if (!requests_.allow(client)) {
        HttpResponse res = answer(429, "too many requests\n");
        res.headers.emplace_back("Retry-After", "15");
        note = "rate-limited";
        return res;
    }
    if (const int pageMode = modeForPagePath(req.path))
        return page(req, pageMode, note);
    const int mode = modeForPath(req.path);
    if (mode == 0)
        return answer(404, "not found\n");
    const bool cors = !options_.allowOrigins.empty();
    if (req.method == "OPTIONS" && cors) {
        // A browser's preflight: only for an allowed origin asking to POST.
        const std::string wanted = req.header("Access-Control-Request-Method");
        if (!originAllowed(req) || (!wanted.empty() && wanted != "POST")) {
            note = "preflight refused";
            return answer(403, "origin not allowed\n");
        }
        HttpResponse res = answer(204, "");
        res.headers.emplace_back("Access-Control-Allow-Methods", "POST");
        res.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
        res.headers.emplace_back("Access-Control-Max-Age", "600");
        note = "preflight";
        return res;
    }
    if (req.method != "POST") {
        HttpResponse res = answer(405, "method not allowed\n");
        res.headers.emplace_back("Allow", cors ? "POST, OPTIONS" : "POST");
        note = "wrong method";
        return res;
    }
    if (cors && !req.header("Origin").empty() && !originAllowed(req) && !sameOrigin(req)) {
        // The browser would hide the answer from that page: a score stored while its player
        // is told the connection failed helps no one, so nothing is done at all.
        note = "origin not allowed: " + logSafe(req.header("Origin"));
        return answer(403, "origin not allowed\n");
    }
    ParsedBody parsed = parseBody(mode, req.body);
    if (parsed.kind == ParsedBody::Kind::Invalid) {
        note = "invalid: " + parsed.problem;
        return answer(400, "bad request\n");
    }
    const bool submit = parsed.kind == ParsedBody::Kind::Submit;
    try {
        std::optional<Standing> own;
        if (submit) {
            Submission& sub = parsed.submission;
            sub.country = countryOf(req, options_.countryHeader);
            Allowance allowance;
            allowance.address = client;
            allowance.perUser = {options_.userSubmitLimit, burstFor(options_.userSubmitLimit)};
            allowance.perAddress = {options_.submitLimit, burstFor(options_.submitLimit)};
            const int64_t now = nowMs();
            const Admitted admitted = store_.submitIfAllowed(sub, allowance, now);
            lastFailedWrite_ = 0;
            forgetIdleAllowances(now);
            if (!admitted.standing) {
                HttpResponse res = answer(429, "busy, try again\n");
                res.headers.emplace_back("Retry-After", "60");
                note = std::string("submission rate-limited by ") + admitted.refusedBy +
                       " user=" + sub.userId;
                return res;
            }
            own = admitted.standing;
            note = "submit mode=" + std::to_string(mode) + " user=" + sub.userId +
                   " score=" + std::to_string(sub.score) + " rank=" + std::to_string(own->rank) +
                   "/" + std::to_string(own->total);
        } else {
            note = "view mode=" + std::to_string(mode);
        }
        if (own && own->rank <= options_.boardRows)
            forgetBoard(mode);  // the answer must show the player's row
        const std::shared_ptr<const Board> board = boardOf(mode);
        std::string body = answerHead(own);
        body.reserve(body.size() + board->text.size());  // one copy of the rows, no regrowth
        body += board->text;
        return answer(200, std::move(body));
    } catch (const StoreError& e) {
        if (submit)
            lastFailedWrite_ = Clock::now().time_since_epoch().count();
        note = "database: " + logSafe(e.what());
        return answer(503, "service unavailable\n");
    }
}

std::shared_ptr<const RankService::Board> RankService::boardOf(int mode) {
    // Read before the rows: a commit in between leaves the cached copy older than its version
    // says, so the next view reads again.
    const std::optional<uint64_t> version = store_.version();
    const auto now = Clock::now();
    Cached& slot = boards_[static_cast<size_t>(mode)];
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(boardsMutex_);
        generation = slot.generation;
        if (slot.board && (version ? slot.version == version
                                   : !slot.version && now - slot.at < kUnversionedBoardLife))
            return slot.board;
    }
    auto fresh = std::make_shared<Board>();
    fresh->rows = store_.board(mode, options_.boardRows);
    fresh->text = boardText(fresh->rows);
    std::shared_ptr<const Board> board = std::move(fresh);
    std::lock_guard<std::mutex> lock(boardsMutex_);
    if (slot.generation == generation) {  // no submission entered the board meanwhile
        slot.board = board;
        slot.version = version;
        slot.at = now;
    }
    return board;
}

namespace {

// Whether If-None-Match names `etag` (weak or strong alike, as a GET may compare) or is "*".
bool matches(const std::string& ifNoneMatch, const std::string& etag) {
    size_t i = 0;
    while (i < ifNoneMatch.size()) {
        const size_t comma = ifNoneMatch.find(',', i);
        std::string tag =
            ifNoneMatch.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        i = comma == std::string::npos ? ifNoneMatch.size() : comma + 1;
        const size_t b = tag.find_first_not_of(" \t");
        const size_t e = tag.find_last_not_of(" \t");
        if (b == std::string::npos)
            continue;
        tag = tag.substr(b, e - b + 1);
        if (tag.rfind("W/", 0) == 0)
            tag.erase(0, 2);
        if (tag == "*" || tag == etag)
            return true;
    }
    return false;
}

}  // namespace

HttpResponse RankService::page(const HttpRequest& req, int mode, std::string& note) {
    if (req.method != "GET" && req.method != "HEAD")
        return answer(404, "not found\n");  // only read: no script behind the pages' paths
    note = "page mode=" + std::to_string(mode);
    std::shared_ptr<const Board> board;
    try {
        board = boardOf(mode);
    } catch (const StoreError& e) {
        note = "database: " + logSafe(e.what());
        return answer(503, "service unavailable\n");
    }
    std::shared_ptr<const std::string> html;
    std::string etag;
    {
        std::lock_guard<std::mutex> lock(boardsMutex_);
        const Page& kept = pages_[static_cast<size_t>(mode)];
        if (kept.source == board) {
            html = kept.html;
            etag = kept.etag;
        }
    }
    if (!html) {
        html = std::make_shared<const std::string>(boardPage(mode, board->rows));
        etag = entityTag(*html);
        std::lock_guard<std::mutex> lock(boardsMutex_);
        pages_[static_cast<size_t>(mode)] = Page{board, html, etag};
    }
    HttpResponse res;
    res.status = 200;
    res.contentType = "text/html; charset=utf-8";
    res.headers = {
        {"ETag", etag},
        // A board changes with every good score: a proxy or browser may keep it briefly.
        {"Cache-Control", "public, max-age=15"},
        // The page needs its own inline style and nothing else.
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; "
         "frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
    };
    if (matches(req.joined("If-None-Match"), etag)) {
        res.status = 304;
        note += " not modified";
        return res;
    }
    res.body = *html;
    return res;
}

void RankService::forgetIdleAllowances(int64_t now) {
    // Once a minute: a bucket untouched for an hour is full again (the slowest refill, a
    // limit of 1 a minute, takes five), so nothing is lost by forgetting it.
    int64_t due = nextAllowanceSweep_;
    if (now < due || !nextAllowanceSweep_.compare_exchange_strong(due, now + 60'000))
        return;
    try {
        store_.forgetAllowances(now - 3'600'000);
    } catch (const StoreError& e) {
        log_.line("could not forget idle submission allowances: " + logSafe(e.what()));
    }
}

void RankService::forgetBoard(int mode) {
    std::lock_guard<std::mutex> lock(boardsMutex_);
    Cached& slot = boards_[static_cast<size_t>(mode)];
    slot.board.reset();
    ++slot.generation;
}

bool RankService::storeTakesWrites() {
    const auto now = Clock::now();
    // A submission the store refused counts for a while even when the small check below gets
    // through (a nearly full disk has room for one row, not for a player's), until a
    // submission succeeds again.
    const int64_t failed = lastFailedWrite_;
    if (failed != 0 && now - Clock::time_point(Clock::duration(failed)) < std::chrono::seconds(5))
        return false;
    // One check in flight at a time, and at most one a second: a load balancer polling hard
    // must not turn into a stream of synced writes. Others take the last verdict meanwhile.
    std::unique_lock<std::mutex> checking(healthMutex_, std::try_to_lock);
    if (!checking.owns_lock() || now < nextHealthCheck_)
        return healthy_;
    try {
        store_.checkWritable(nowMs());
        if (!healthy_)
            log_.line("the database takes writes again");
        healthy_ = true;
    } catch (const StoreError& e) {
        if (healthy_)
            log_.line("the database takes no writes: " + logSafe(e.what()));
        healthy_ = false;
    }
    nextHealthCheck_ = now + std::chrono::seconds(1);
    return healthy_;
}

int RankService::bind(const std::string& host, int port) {
    const int bound = front_->bind(host, port);
    bindError_ = bound < 0 ? front_->error() : 0;
    return bound;
}

bool RankService::serve() {
    return front_->serve();
}

void RankService::stop() {
    if (front_)
        front_->stop();
}

bool RankService::waitUntilServing(const std::atomic<bool>& giveUp) const {
    while (!front_->running()) {
        if (giveUp.load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace rankd
