#pragma once
// One line per request: time (UTC), client address, method, path, status, answer bytes,
// handling time and what the service made of it. Player names never go into the log.

#include <cstdio>
#include <mutex>
#include <string>

namespace rankd {

class RequestLog {
public:
    // "-" writes to standard error. False from isOpen() when the file cannot be opened.
    explicit RequestLog(const std::string& file);
    RequestLog() = default;  // writes nothing until open()
    // Opens `file` ("-" standard error); a new file is readable by the service's user only.
    bool open(const std::string& file);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;
    bool isOpen() const { return out_ != nullptr; }

    void request(const std::string& address, const std::string& method, const std::string& path,
                 int status, size_t bytes, double millis, const std::string& note);
    // A line of its own (start, stop, errors of the database).
    void line(const std::string& text);

private:
    std::mutex mutex_;
    FILE* out_ = nullptr;
    bool owned_ = false;
};

// Printable ASCII only, at most 200 bytes, so a hostile path cannot forge log lines.
std::string logSafe(const std::string& text);

}  // namespace rankd
