#include "server/Service.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace rankd {

namespace {

using Clock = std::chrono::steady_clock;

// What the handler made of the request, for the log line written after the answer; the same
// thread handles a request from start to end.
thread_local std::string tNote;
thread_local Clock::time_point tStart;
thread_local bool tTimed = false;

constexpr const char* kText = "text/plain; charset=utf-8";

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A burst of a quarter of the minute's allowance, at least a few.
int burstFor(int perMinute) {
    return std::max(5, perMinute / 4);
}

std::string clientAddress(const httplib::Request& req, bool trustForwardedFor) {
    if (trustForwardedFor && req.has_header("X-Forwarded-For")) {
        // The proxy appends the address it saw last; earlier entries are the client's word.
        std::string v = req.get_header_value("X-Forwarded-For");
        const size_t comma = v.rfind(',');
        if (comma != std::string::npos)
            v = v.substr(comma + 1);
        const size_t b = v.find_first_not_of(' ');
        const size_t e = v.find_last_not_of(' ');
        if (b != std::string::npos)
            return v.substr(b, e - b + 1);
    }
    return req.remote_addr;
}

std::string countryOf(const httplib::Request& req, const std::string& header) {
    if (header.empty() || !req.has_header(header.c_str()))
        return "ZZ";
    std::string v = req.get_header_value(header.c_str());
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

void answer(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, kText);
}

}  // namespace

RankService::RankService(RankStore& store, const Options& options, RequestLog& log)
    : store_(store),
      options_(options),
      log_(log),
      requests_(options.rateLimit, burstFor(options.rateLimit)),
      submissions_(options.submitLimit, burstFor(options.submitLimit)),
      server_(std::make_unique<httplib::Server>()) {
    const int threads = options_.threads;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_payload_max_length(options_.maxBody);
    server_->set_read_timeout(options_.readTimeout, 0);
    server_->set_write_timeout(options_.readTimeout, 0);
    server_->set_keep_alive_max_count(1000);
    server_->set_keep_alive_timeout(5);
    server_->set_tcp_nodelay(true);
    // The library's default sets SO_REUSEPORT, which lets a second service bind a port that is
    // in use and take half of its players to another database. SO_REUSEADDR only allows a
    // restart while old connections linger in TIME_WAIT.
    const bool reusePort = options_.reusePort;
    server_->set_socket_options([reusePort](int sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (reusePort)
            setsockopt(sock, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    });
    routes();
}

RankService::~RankService() {
    stop();
}

void RankService::routes() {
    httplib::Server& s = *server_;

    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        tStart = Clock::now();
        tTimed = true;
        if (req.path == "/healthz")
            return httplib::Server::HandlerResponse::Unhandled;
        if (!requests_.allow(clientAddress(req, options_.trustForwardedFor))) {
            res.set_header("Retry-After", "15");
            answer(res, 429, "too many requests\n");
            tNote = "rate-limited";
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    const std::string scripts = "/Vardelune_(normal|speed|heavy|hard)\\.php";
    s.Post(scripts, [this](const httplib::Request& req, httplib::Response& res) {
        const int mode = modeForPath(req.path);
        ParsedBody parsed = parseBody(mode, req.body);
        if (parsed.kind == ParsedBody::Kind::Invalid) {
            tNote = "invalid: " + parsed.problem;
            answer(res, 400, "bad request\n");
            return;
        }
        const bool submit = parsed.kind == ParsedBody::Kind::Submit;
        if (submit && !submissions_.allow(clientAddress(req, options_.trustForwardedFor))) {
            res.set_header("Retry-After", "60");
            tNote = "submission rate-limited";
            answer(res, 429, "too many requests\n");
            return;
        }
        try {
            std::optional<Standing> own;
            if (submit) {
                Submission& sub = parsed.submission;
                sub.country = countryOf(req, options_.countryHeader);
                own = store_.submit(sub, nowMs());
                lastFailedWrite_ = 0;
                tNote = "submit mode=" + std::to_string(mode) + " user=" + sub.userId +
                        " score=" + std::to_string(sub.score) +
                        " rank=" + std::to_string(own->rank) + "/" + std::to_string(own->total);
            } else {
                tNote = "view mode=" + std::to_string(mode);
            }
            answer(res, 200, answerText(own, store_.board(mode, options_.boardRows)));
        } catch (const StoreError& e) {
            if (submit)
                lastFailedWrite_ = Clock::now().time_since_epoch().count();
            tNote = "database: " + logSafe(e.what());
            answer(res, 503, "service unavailable\n");
        }
    });
    auto wrongMethod = [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Allow", "POST");
        tNote = "wrong method";
        answer(res, 405, "method not allowed\n");
    };
    s.Get(scripts, wrongMethod);
    s.Put(scripts, wrongMethod);
    s.Patch(scripts, wrongMethod);
    s.Delete(scripts, wrongMethod);
    s.Options(scripts, wrongMethod);

    s.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        if (storeTakesWrites()) {
            answer(res, 200, "ok\n");
        } else {
            tNote = "the database takes no writes";
            answer(res, 503, "the database takes no writes\n");
        }
    });

    s.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            const char* text = res.status == 404   ? "not found\n"
                               : res.status == 413 ? "request too large\n"
                               : res.status == 414 ? "request line too long\n"
                                                   : "bad request\n";
            res.set_content(text, kText);
            return httplib::Server::HandlerResponse::Handled;
        }));
    s.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            tNote = "internal error";
            answer(res, 500, "internal error\n");
        });

    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        const double ms =
            tTimed ? std::chrono::duration<double, std::milli>(Clock::now() - tStart).count()
                   : -1.0;
        log_.request(clientAddress(req, options_.trustForwardedFor), req.method, req.path,
                     res.status, res.body.size(), ms, tNote);
        tNote.clear();
        tTimed = false;
    });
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
    errno = 0;
    const int bound = port == 0 ? server_->bind_to_any_port(host)
                                : (server_->bind_to_port(host, port) ? port : -1);
    bindError_ = bound < 0 ? errno : 0;
    return bound;
}

bool RankService::serve() {
    return server_->listen_after_bind();
}

void RankService::stop() {
    if (server_)
        server_->stop();
}

bool RankService::waitUntilServing(const std::atomic<bool>& giveUp) const {
    while (!server_->is_running()) {
        if (giveUp.load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace rankd
