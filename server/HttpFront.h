#pragma once
// The service's HTTP/1.1 front: one thread waits on every connection with epoll and reads
// requests as their bytes come, a fixed pool of threads handles the complete ones. A
// connection costs a few hundred bytes while it waits, never a thread, so idle and slow
// clients cannot take the handlers away from the others; each request must arrive within
// its deadline, an idle connection is closed after the keep-alive time, and an address may
// hold only so many connections. Pipelined requests are handled one after the other and
// answered in order.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/HttpParser.h"

namespace rankd {

struct HttpResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beside the framing ones
    bool close = false;  // end the connection after this answer
};

struct FrontLimits {
    int threads = 16;
    int readTimeoutSeconds = 5;  // from a request's first byte to its last
    int keepAliveSeconds = 5;    // an idle connection between requests
    size_t maxBody = 4096;
    int maxConnections = 10000;
    int maxPerAddress = 64;
    int backlog = 4096;
    bool reusePort = false;
};

class HttpFront {
public:
    // Runs on a handler thread; `peer` is the connection's address.
    using Handler = std::function<HttpResponse(const HttpRequest&, const std::string& peer)>;
    // What the front answered (or dropped) on its own: malformed, too large, too slow, too
    // many connections. `method` and `path` are "-" when unknown.
    using Refusal = std::function<void(const std::string& peer, const std::string& method,
                                       const std::string& path, int status, size_t bytes,
                                       const std::string& note)>;

    HttpFront(FrontLimits limits, Handler handler, Refusal refusal);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds and listens; answers the port, or -1 with error() set to the errno.
    int bind(const std::string& host, int port);
    int error() const { return error_; }
    // Serves until stop(); false when there was no socket to serve.
    bool serve();
    void stop();
    bool running() const { return running_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;
    struct Job {
        uint64_t id;
        std::string peer;
        HttpRequest request;
    };
    struct Done {
        uint64_t id;
        HttpResponse response;
        bool head;
        bool keepAlive;
    };

    void work();
    void acceptAll();
    void readFrom(Connection& c);
    void advance(Connection& c);
    void queueAnswer(Connection& c, int status, const std::string& body,
                     const std::vector<std::pair<std::string, std::string>>& headers, bool head,
                     bool close);
    void flush(Connection& c);
    void watch(Connection& c);
    void finish(uint64_t id);
    void collectDone();
    void sweep(Clock::time_point now);
    std::string dateHeader();

    FrontLimits limits_;
    Handler handler_;
    Refusal refusal_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    int spareFd_ = -1;  // given up to accept-and-close when the process is out of descriptors
    int error_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};

    // The event thread's alone.
    std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, int> perAddress_;
    uint64_t nextId_ = 2;  // 0 and 1 name the listening socket and the wake-up
    time_t dateSecond_ = 0;
    std::string date_;

    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::deque<Job> jobs_;
    bool workersStop_ = false;
    std::mutex doneMutex_;
    std::vector<Done> done_;
    std::vector<std::thread> workers_;
};

}  // namespace rankd
