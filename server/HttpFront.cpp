#include "server/HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace rankd {

namespace {

constexpr uint64_t kListenId = 0;
constexpr uint64_t kWakeId = 1;
// Answers waiting to be written before the connection's next request is read: a client that
// pipelines without reading cannot pile them up.
constexpr size_t kMaxPendingOutput = 64 * 1024;
constexpr auto kLinger = std::chrono::seconds(2);  // to read what follows a refused request
constexpr auto kSweepEvery = std::chrono::milliseconds(50);

const char* reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Unknown";
    }
}

std::string peerName(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    } else if (a.ss_family == AF_INET6) {
        const auto& a6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &a6.sin6_addr, text, sizeof text);
        // An IPv4 client of a dual-stack socket is the same client as over IPv4.
        if (std::strncmp(text, "::ffff:", 7) == 0 && std::strchr(text + 7, '.'))
            return text + 7;
    }
    return text;
}

}  // namespace

struct HttpFront::Connection {
    enum class State { Reading, Handling, Closing };

    Loop* loop = nullptr;
    int fd = -1;
    uint64_t id = 0;
    std::string peer;
    std::string in;
    std::string out;
    State state = State::Reading;
    bool requestStarted = true;  // the clock of the first request runs from the accept
    bool continueSent = false;
    bool closeAfterWrite = false;
    bool peerClosed = false;
    uint32_t events = 0;
    bool registered = false;
    Clock::time_point deadline;       // of the request being read, the idle time, or lingering
    Clock::time_point writeDeadline;  // while there is output
};

struct HttpFront::Loop {
    int epollFd = -1;
    int wakeFd = -1;
    std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections;
    uint64_t nextId = 2;  // 0 and 1 name the listening socket and the wake-up
    time_t dateSecond = 0;
    std::string date;
    std::mutex doneMutex;
    std::vector<Done> done;
    std::vector<std::pair<int, std::string>> handedOver;  // accepted elsewhere: fd, peer
    std::thread thread;

    Loop() {
        epollFd = epoll_create1(EPOLL_CLOEXEC);
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    ~Loop() {
        for (auto& [id, c] : connections)
            ::close(c->fd);
        for (auto& [fd, peer] : handedOver)
            ::close(fd);
        for (int fd : {epollFd, wakeFd})
            if (fd >= 0)
                ::close(fd);
    }
    void wake() {
        const uint64_t one = 1;
        if (::write(wakeFd, &one, sizeof one) < 0) {
            // The counter is full: the loop has wake-ups enough.
        }
    }
};

HttpFront::HttpFront(FrontLimits limits, Handler handler, Refusal refusal)
    : limits_(limits), handler_(std::move(handler)), refusal_(std::move(refusal)) {
    const int loops =
        limits_.eventThreads > 0 ? limits_.eventThreads : std::clamp(limits_.threads / 4, 1, 4);
    for (int i = 0; i < loops; ++i)
        loops_.push_back(std::make_unique<Loop>());
    spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

HttpFront::~HttpFront() {
    stop();
    loops_.clear();
    for (int fd : {listenFd_, spareFd_})
        if (fd >= 0)
            ::close(fd);
}

int HttpFront::bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found) != 0) {
        error_ = EADDRNOTAVAIL;
        return -1;
    }
    error_ = 0;
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error_ = errno;
            continue;
        }
        const int yes = 1;
        // SO_REUSEADDR only allows a restart while old connections linger in TIME_WAIT;
        // SO_REUSEPORT would let a second service take half of the players.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (limits_.reusePort)
            setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
        // A burst of players connecting at once waits in the queue instead of retrying SYNs.
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, limits_.backlog) == 0) {
            listenFd_ = fd;
            break;
        }
        error_ = errno;
        ::close(fd);
    }
    freeaddrinfo(found);
    if (listenFd_ < 0)
        return -1;
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &len);
    return bound.ss_family == AF_INET6
               ? ntohs(reinterpret_cast<const sockaddr_in6&>(bound).sin6_port)
               : ntohs(reinterpret_cast<const sockaddr_in&>(bound).sin_port);
}

void HttpFront::stop() {
    stopping_ = true;
    for (auto& loop : loops_)
        loop->wake();
}

bool HttpFront::serve() {
    if (listenFd_ < 0)
        return false;
    for (auto& loop : loops_) {
        if (loop->epollFd < 0 || loop->wakeFd < 0)
            return false;
        epoll_event ev{};
        // One loop woken for each new connection, not all of them.
        ev.events = EPOLLIN | EPOLLEXCLUSIVE;
        ev.data.u64 = kListenId;
        epoll_ctl(loop->epollFd, EPOLL_CTL_ADD, listenFd_, &ev);
        ev.events = EPOLLIN;
        ev.data.u64 = kWakeId;
        epoll_ctl(loop->epollFd, EPOLL_CTL_ADD, loop->wakeFd, &ev);
    }
    // Past the descriptors the process may hold, accept() fails instead of refusing politely;
    // the database, the log and the handlers keep some.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const rlim_t reserve = 128 + 2 * static_cast<rlim_t>(limits_.threads);
        const rlim_t room = files.rlim_cur > reserve + 16 ? files.rlim_cur - reserve : 16;
        limits_.maxConnections =
            static_cast<int>(std::min<rlim_t>(static_cast<rlim_t>(limits_.maxConnections), room));
    }

    {
        std::lock_guard<std::mutex> lock(jobsMutex_);
        workersStop_ = false;
    }
    for (int i = 0; i < limits_.threads; ++i)
        workers_.emplace_back([this] { work(); });
    for (size_t i = 1; i < loops_.size(); ++i)
        loops_[i]->thread = std::thread([this, &loop = *loops_[i]] { run(loop); });
    running_ = true;
    run(*loops_[0]);
    for (size_t i = 1; i < loops_.size(); ++i)
        loops_[i]->thread.join();

    {
        std::lock_guard<std::mutex> lock(jobsMutex_);
        workersStop_ = true;
    }
    jobsReady_.notify_all();
    for (std::thread& t : workers_)
        t.join();
    workers_.clear();
    running_ = false;
    for (auto& loop : loops_) {
        std::vector<uint64_t> ids;
        for (auto& [id, c] : loop->connections)
            ids.push_back(id);
        for (uint64_t id : ids)
            finish(*loop, id);
    }
    return true;
}

void HttpFront::run(Loop& loop) {
    std::vector<epoll_event> events(512);
    auto nextSweep = Clock::now() + kSweepEvery;
    while (!stopping_) {
        const int n = epoll_wait(loop.epollFd, events.data(), static_cast<int>(events.size()),
                                 static_cast<int>(kSweepEvery.count()));
        if (n < 0 && errno != EINTR)
            break;
        for (int i = 0; i < n; ++i) {
            const uint64_t id = events[i].data.u64;
            if (id == kListenId) {
                acceptAll(loop);
                continue;
            }
            if (id == kWakeId) {
                uint64_t count = 0;
                if (::read(loop.wakeFd, &count, sizeof count) < 0) {
                    // Nothing to read: woken for nothing.
                }
                collectDone(loop);
                continue;
            }
            auto it = loop.connections.find(id);
            if (it == loop.connections.end())
                continue;
            Connection& c = *it->second;
            const uint32_t what = events[i].events;
            if (what & EPOLLERR) {
                finish(loop, id);
                continue;
            }
            if (what & (EPOLLIN | EPOLLHUP | EPOLLRDHUP))
                readFrom(c);
            if (loop.connections.count(id) && (what & EPOLLOUT))
                flush(c);
            if (loop.connections.count(id))
                advance(c);
        }
        const auto now = Clock::now();
        if (now >= nextSweep) {
            sweep(loop, now);
            nextSweep = now + kSweepEvery;
        }
    }
}

void HttpFront::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(jobsMutex_);
            jobsReady_.wait(lock, [this] { return workersStop_ || !jobs_.empty(); });
            if (workersStop_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Done done{job.id, {}, job.request.method == "HEAD", job.request.keepAlive};
        try {
            done.response = handler_(job.request, job.peer);
        } catch (...) {
            done.response = HttpResponse{500, "internal error\n", {}, true};
        }
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(job.loop->doneMutex);
            first = job.loop->done.empty();
            job.loop->done.push_back(std::move(done));
        }
        if (first)  // later ones are collected with it
            job.loop->wake();
    }
}

bool HttpFront::admit(const std::string& peer, bool& perAddress) {
    std::lock_guard<std::mutex> lock(addressMutex_);
    auto it = perAddress_.find(peer);
    const int mine = it == perAddress_.end() ? 0 : it->second;
    perAddress = mine >= limits_.maxPerAddress;
    if (perAddress || open_ >= limits_.maxConnections)
        return false;
    ++perAddress_[peer];
    ++open_;
    return true;
}

void HttpFront::acceptAll(Loop& loop) {
    for (;;) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors: take the waiting connection with the spare one and close
                // it, or it would wake the loop for ever.
                std::lock_guard<std::mutex> lock(spareMutex_);
                if (spareFd_ >= 0)
                    ::close(spareFd_);
                const int shed = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (shed >= 0)
                    ::close(shed);
                spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                refusal_("-", "-", "-", 503, 0, "out of file descriptors");
                if (shed >= 0)
                    continue;
            }
            return;  // EAGAIN: all taken; anything else: try again on the next event
        }
        const std::string peer = peerName(addr);
        bool perAddress = false;
        if (!admit(peer, perAddress)) {
            static const std::string kRefusal =
                "HTTP/1.1 429 Too Many Requests\r\nContent-Type: text/plain; charset=utf-8\r\n"
                "Content-Length: 21\r\nRetry-After: 15\r\nConnection: close\r\n\r\n"
                "too many connections\n";
            if (::send(fd, kRefusal.data(), kRefusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
                // Gone already.
            }
            ::close(fd);
            refusal_(
                peer, "-", "-", 429, 21,
                perAddress ? "too many connections from this address" : "too many connections");
            continue;
        }
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // The loop woken takes every waiting connection; they are dealt out in turn so a
        // burst does not all land on one thread.
        Loop& to = *loops_[nextLoop_++ % loops_.size()];
        if (&to == &loop) {
            adopt(loop, fd, peer);
        } else {
            {
                std::lock_guard<std::mutex> lock(to.doneMutex);
                to.handedOver.emplace_back(fd, peer);
            }
            to.wake();
        }
    }
}

void HttpFront::adopt(Loop& loop, int fd, const std::string& peer) {
    auto c = std::make_unique<Connection>();
    c->loop = &loop;
    c->fd = fd;
    c->id = loop.nextId++;
    c->peer = peer;
    c->deadline = Clock::now() + std::chrono::seconds(limits_.readTimeoutSeconds);
    Connection& ref = *c;
    loop.connections.emplace(c->id, std::move(c));
    watch(ref);
    readFrom(ref);  // a request may be waiting already
    if (loop.connections.count(ref.id))
        advance(ref);
}

void HttpFront::watch(Connection& c) {
    // Reads stop while the buffer holds a whole request and more, and once the client has
    // closed its side (level-triggered epoll would report that end for ever).
    const size_t inLimit = kMaxHeaderBytes + limits_.maxBody + 8192;
    uint32_t want = 0;
    if (!c.peerClosed && c.in.size() < inLimit)
        want |= EPOLLIN | EPOLLRDHUP;
    if (!c.out.empty())
        want |= EPOLLOUT;
    if (c.registered && want == c.events)
        return;
    epoll_event ev{};
    ev.events = want;
    ev.data.u64 = c.id;
    epoll_ctl(c.loop->epollFd, c.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &ev);
    c.registered = true;
    c.events = want;
}

void HttpFront::readFrom(Connection& c) {
    const size_t inLimit = kMaxHeaderBytes + limits_.maxBody + 8192;
    char buf[16384];
    while (!c.peerClosed && c.in.size() < inLimit) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            if (c.state == Connection::State::Closing)
                continue;  // lingering: what follows a refused request is thrown away
            if (c.in.empty() && !c.requestStarted) {
                c.requestStarted = true;
                c.deadline = Clock::now() + std::chrono::seconds(limits_.readTimeoutSeconds);
            }
            c.in.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            c.peerClosed = true;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            finish(*c.loop, c.id);
            return;
        }
        break;
    }
    watch(c);
}

void HttpFront::advance(Connection& c) {
    const uint64_t id = c.id;
    Loop& loop = *c.loop;
    while (loop.connections.count(id)) {
        if (c.state == Connection::State::Closing) {
            if (c.peerClosed && c.out.empty())
                finish(loop, id);
            return;
        }
        if (c.state != Connection::State::Reading || c.out.size() > kMaxPendingOutput)
            return;
        if (c.closeAfterWrite)
            return;
        if (c.in.empty()) {
            if (c.peerClosed && c.out.empty())
                finish(loop, id);
            return;
        }
        ParseResult r = parseRequest(c.in, limits_.maxBody);
        if (r.kind == ParseResult::Kind::NeedMore) {
            if (c.peerClosed) {
                // Half a request and the client is gone: nobody to answer.
                c.in.clear();
                continue;
            }
            if (r.wantsContinue && !c.continueSent) {
                c.continueSent = true;
                if (c.out.empty())
                    c.writeDeadline =
                        Clock::now() + std::chrono::seconds(limits_.readTimeoutSeconds);
                c.out += "HTTP/1.1 100 Continue\r\n\r\n";
                flush(c);
            }
            return;
        }
        if (r.kind == ParseResult::Kind::Error) {
            static const std::unordered_map<int, std::string> kTexts = {
                {400, "bad request\n"},
                {413, "request too large\n"},
                {414, "request line too long\n"}};
            const auto text = kTexts.find(r.status);
            const std::string& body = text != kTexts.end() ? text->second : kTexts.at(400);
            refusal_(c.peer, "-", "-", r.status, body.size(), "invalid: " + r.problem);
            c.in.clear();
            // The framing is unknown from here on: answer, then close.
            queueAnswer(c, r.status, body, {}, false, true);
            return;
        }
        c.in.erase(0, r.consumed);
        c.state = Connection::State::Handling;
        c.continueSent = false;
        {
            std::lock_guard<std::mutex> lock(jobsMutex_);
            jobs_.push_back(Job{&loop, id, c.peer, std::move(r.request)});
        }
        jobsReady_.notify_one();
        return;
    }
}

const std::string& HttpFront::dateHeader(Loop& loop) {
    const time_t now = std::time(nullptr);
    if (now != loop.dateSecond) {
        std::tm tm{};
        gmtime_r(&now, &tm);
        char text[64];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        loop.date = text;
        loop.dateSecond = now;
    }
    return loop.date;
}

void HttpFront::queueAnswer(Connection& c, int status, const std::string& body,
                            const std::vector<std::pair<std::string, std::string>>& headers,
                            bool head, bool close, const std::string& contentType) {
    std::string& out = c.out;
    out.reserve(out.size() + body.size() + 256);  // the head and the body, without regrowth
    if (out.empty())
        // The client must take its answer in time, as it must send its request in time: from
        // when the answer is ready, not renewed by each byte a slow reader takes.
        c.writeDeadline = Clock::now() + std::chrono::seconds(limits_.readTimeoutSeconds);
    out += "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    out += "Date: " + dateHeader(*c.loop) + "\r\n";
    // 204 and 304 have no body, and no length to tell.
    const bool bodyless = status == 204 || status == 304;
    if (!bodyless) {
        out += "Content-Type: " + contentType + "\r\n";
        out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!head && !bodyless)
        out += body;
    if (close)
        c.closeAfterWrite = true;
    c.state = Connection::State::Reading;
    if (!close) {
        c.requestStarted = false;
        c.deadline = Clock::now() + std::chrono::seconds(limits_.keepAliveSeconds);
    }
    flush(c);
}

void HttpFront::flush(Connection& c) {
    const uint64_t id = c.id;
    size_t sent = 0;
    while (sent < c.out.size()) {
        const ssize_t n =
            ::send(c.fd, c.out.data() + sent, c.out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        finish(*c.loop, id);  // the client is gone
        return;
    }
    c.out.erase(0, sent);
    if (c.out.empty() && c.closeAfterWrite && c.state != Connection::State::Closing) {
        // Closed gently: the client reads the answer before the close instead of a reset
        // for the bytes it sent after a refused request.
        ::shutdown(c.fd, SHUT_WR);
        c.state = Connection::State::Closing;
        c.in.clear();
        c.deadline = Clock::now() + kLinger;
    }
    watch(c);
}

void HttpFront::finish(Loop& loop, uint64_t id) {
    auto it = loop.connections.find(id);
    if (it == loop.connections.end())
        return;
    Connection& c = *it->second;
    epoll_ctl(loop.epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    {
        std::lock_guard<std::mutex> lock(addressMutex_);
        auto count = perAddress_.find(c.peer);
        if (count != perAddress_.end() && --count->second <= 0)
            perAddress_.erase(count);
        --open_;
    }
    loop.connections.erase(it);
}

void HttpFront::collectDone(Loop& loop) {
    std::vector<Done> done;
    std::vector<std::pair<int, std::string>> handedOver;
    {
        std::lock_guard<std::mutex> lock(loop.doneMutex);
        done.swap(loop.done);
        handedOver.swap(loop.handedOver);
    }
    for (auto& [fd, peer] : handedOver)
        adopt(loop, fd, peer);
    for (Done& d : done) {
        auto it = loop.connections.find(d.id);
        if (it == loop.connections.end())
            continue;  // the client left before its answer
        Connection& c = *it->second;
        queueAnswer(c, d.response.status, d.response.body, d.response.headers, d.head,
                    d.response.close || !d.keepAlive, d.response.contentType);
        if (loop.connections.count(d.id))
            advance(c);  // the next pipelined request, if one is waiting
    }
}

void HttpFront::sweep(Loop& loop, Clock::time_point now) {
    std::vector<uint64_t> expired, slow;
    for (auto& [id, c] : loop.connections) {
        if (!c->out.empty() && now > c->writeDeadline) {
            expired.push_back(id);  // not reading its answer
        } else if (c->state == Connection::State::Closing && now > c->deadline) {
            expired.push_back(id);
        } else if (c->state == Connection::State::Reading && !c->closeAfterWrite &&
                   now > c->deadline) {
            if (c->requestStarted && !c->in.empty())
                slow.push_back(id);
            else
                expired.push_back(id);  // idle: the keep-alive time is over
        }
    }
    for (uint64_t id : expired)
        finish(loop, id);
    for (uint64_t id : slow) {
        Connection& c = *loop.connections.at(id);
        refusal_(c.peer, "-", "-", 408, 16, "timed out reading the request");
        c.in.clear();
        queueAnswer(c, 408, "request timeout\n", {}, false, true);
    }
}

}  // namespace rankd
