#pragma once
// A small HTTP server on loopback for the tests of the HTTP client and of the ranking client:
// one connection at a time, each request answered with whatever the test's handler returns,
// byte for byte, including answers no real server would give (20 MB, broken UTF-8, nothing
// at all, an answer that never comes).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace http_test {

struct Reply {
    std::string raw;     // status line, headers and body, sent as they stand
    bool stall = false;  // read the request, then say nothing until the client gives up
};

// A whole answer with Content-Length and Connection: close.
inline Reply answer(int status, const std::string& body, const std::string& reason = "X") {
    return {"HTTP/1.1 " + std::to_string(status) + " " + reason +
                "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body,
            false};
}

struct Received {
    std::string head;  // request line and headers
    std::string body;
};

class TestServer {
public:
    using Handler = std::function<Reply(const Received&)>;

    explicit TestServer(Handler handler) : handler_(std::move(handler)) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(listen_, 16) == 0) {
            socklen_t len = sizeof addr;
            getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
            port_ = ntohs(addr.sin_port);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~TestServer() {
        stop_ = true;
        thread_.join();
        close(listen_);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Bytes of answers actually handed to the network.
    size_t bytesSent() const { return sent_.load(); }
    int requests() const { return requests_.load(); }
    Received last() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }

private:
    bool readable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0;
    }

    void run() {
        while (!stop_) {
            if (!readable(listen_, 20))
                continue;
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0)
                continue;
            // A client that stops reading without hanging up cannot hold the server forever.
            timeval tv{2, 0};
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            serve(fd);
            close(fd);
        }
    }

    void serve(int fd) {
        Received r;
        std::string data;
        char buf[8192];
        size_t headEnd = std::string::npos;
        size_t need = 0;
        while (!stop_) {
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + need)
                break;
            if (!readable(fd, 20))
                continue;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            data.append(buf, static_cast<size_t>(n));
            if (headEnd == std::string::npos &&
                (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                r.head = data.substr(0, headEnd);
                const size_t cl = r.head.find("Content-Length: ");
                need = cl == std::string::npos ? 0 : std::stoul(r.head.substr(cl + 16));
            }
        }
        if (headEnd == std::string::npos)
            return;
        r.body = data.substr(headEnd + 4, need);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            last_ = r;
        }
        ++requests_;
        const Reply reply = handler_(r);
        if (reply.stall) {
            // Hold the connection open, answering nothing, until the client hangs up.
            while (!stop_) {
                if (readable(fd, 20) && recv(fd, buf, sizeof buf, 0) <= 0)
                    return;
            }
            return;
        }
        size_t at = 0;
        while (at < reply.raw.size() && !stop_) {
            const size_t chunk = std::min<size_t>(64 * 1024, reply.raw.size() - at);
            const ssize_t n = send(fd, reply.raw.data() + at, chunk, MSG_NOSIGNAL);
            if (n <= 0)
                return;  // the client stopped reading and hung up
            at += static_cast<size_t>(n);
            sent_ += static_cast<size_t>(n);
        }
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> sent_{0};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    Received last_;
};

}  // namespace http_test
