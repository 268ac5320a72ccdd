#pragma once
// A raw HTTP connection for the tests of the service's front: the bytes go out exactly as
// written (pipelined, malformed, slow), from any loopback address, and the answers are read
// back one by one.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace rankd_test {

struct RawAnswer {
    int status = 0;
    std::string head;  // the status line and the headers
    std::string body;
};

class RawConnection {
public:
    // Connects to 127.0.0.1:port from `from` (any 127.x.y.z address is this machine's), with
    // a receive buffer of `receiveBuffer` bytes when not 0 (a reader that takes little).
    RawConnection(int port, const std::string& from = "127.0.0.1", int receiveBuffer = 0) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close();
            return;
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            close();
    }
    ~RawConnection() { close(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool ok() const { return fd_ >= 0; }
    bool send(const std::string& bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(bytes.size());
    }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // The next answer, or nullopt when the service closed first or `within` passed. The
    // answer to a HEAD request has no body whatever its length says.
    std::optional<RawAnswer> read(std::chrono::milliseconds within = std::chrono::seconds(5),
                                  bool toHead = false) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        for (;;) {
            if (auto a = takeAnswer(toHead))
                return a;
            if (!fill(deadline))
                return std::nullopt;
        }
    }

    // True when the service closes the connection within `within` (after what it sent).
    bool closedWithin(std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (fill(deadline)) {
        }
        return closed_;
    }

    const std::string& unread() const { return in_; }

    // Reads at most `n` bytes, waiting up to `within`: how many came, 0 for none in time, -1
    // once the service has closed or reset the connection.
    ssize_t readSome(size_t n, std::chrono::milliseconds within) {
        if (fd_ < 0 || closed_)
            return -1;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(within.count())) <= 0)
            return 0;
        char buf[4096];
        const ssize_t got = recv(fd_, buf, n < sizeof buf ? n : sizeof buf, 0);
        if (got <= 0) {
            closed_ = true;
            return -1;
        }
        return got;
    }

private:
    // Reads more; false at the end of the stream or the deadline.
    bool fill(std::chrono::steady_clock::time_point deadline) {
        if (fd_ < 0 || closed_)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buf[8192];
        const ssize_t n = recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        in_.append(buf, static_cast<size_t>(n));
        return true;
    }

    std::optional<RawAnswer> takeAnswer(bool toHead) {
        const size_t end = in_.find("\r\n\r\n");
        if (end == std::string::npos)
            return std::nullopt;
        RawAnswer a;
        a.head = in_.substr(0, end + 2);
        if (a.head.rfind("HTTP/1.1 ", 0) != 0)
            return std::nullopt;
        a.status = std::atoi(a.head.c_str() + 9);
        size_t length = 0;
        const size_t cl = a.head.find("Content-Length: ");
        if (cl != std::string::npos && !toHead)
            length = std::strtoul(a.head.c_str() + cl + 16, nullptr, 10);
        if (in_.size() < end + 4 + length)
            return std::nullopt;
        a.body = in_.substr(end + 4, length);
        in_.erase(0, end + 4 + length);
        return a;
    }

    int fd_ = -1;
    bool closed_ = false;
    std::string in_;
};

// "POST path" with `body` and the right length.
inline std::string postRequest(const std::string& path, const std::string& body,
                               const std::string& extraHeaders = "") {
    return "POST " + path +
           " HTTP/1.1\r\nHost: rankd\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraHeaders + "\r\n" + body;
}

}  // namespace rankd_test
