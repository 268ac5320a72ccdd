#pragma once
// The service's HTTP/1.1 front: a few event threads wait on every connection with epoll and
// read requests as their bytes come, a fixed pool of threads handles the complete ones. A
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
    std::string contentType = "text/plain; charset=utf-8";
};

struct FrontLimits {
    int threads = 16;
    int readTimeoutSeconds = 5;  // from a request's first byte to its last
    int keepAliveSeconds = 5;    // an idle connection between requests
    size_t maxBody = 4096;
    int maxConnections = 10000;
    int maxPerAddress = 64;
    int backlog = 4096;
    int eventThreads = 0;  // 0: one for every four handler threads, at most four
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
    struct Loop;
    struct Job {
        Loop* loop;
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

    void run(Loop& loop);
    void work();
    void acceptAll(Loop& loop);
    bool admit(const std::string& peer, bool& perAddress);
    void adopt(Loop& loop, int fd, const std::string& peer);
    void readFrom(Connection& c);
    void advance(Connection& c);
    void queueAnswer(Connection& c, int status, const std::string& body,
                     const std::vector<std::pair<std::string, std::string>>& headers, bool head,
                     bool close, const std::string& contentType = "text/plain; charset=utf-8");
    void flush(Connection& c);
    void watch(Connection& c);
    void finish(Loop& loop, uint64_t id);
    void collectDone(Loop& loop);
    void sweep(Loop& loop, Clock::time_point now);
    static const std::string& dateHeader(Loop& loop);

    FrontLimits limits_;
    Handler handler_;
    Refusal refusal_;
    int listenFd_ = -1;
    int spareFd_ = -1;  // given up to accept-and-close when the process is out of descriptors
    int error_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    // Several event threads share the connections (each its own), woken one at a time by a
    // new connection; one thread's system calls would cap the rate of answers.
    std::vector<std::unique_ptr<Loop>> loops_;

    std::mutex addressMutex_;  // the accept paths of every loop
    std::unordered_map<std::string, int> perAddress_;
    int open_ = 0;
    std::mutex spareMutex_;
    std::atomic<size_t> nextLoop_{0};

    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::deque<Job> jobs_;
    bool workersStop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace rankd
