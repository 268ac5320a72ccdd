#include "server/RequestLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

namespace rankd {

namespace {

std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    // gmtime_r fills the local struct instead of a shared one, so threads can format times at
    // once.
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

}  // namespace

std::string logSafe(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (out.size() >= 200) {
            out += "...";
            break;
        }
        // Escaping the backslash too keeps a client from imitating an escape; a newline comes out
        // as \x0A.
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

RequestLog::RequestLog(const std::string& file) {
    open(file);
}

bool RequestLog::open(const std::string& file) {
    if (owned_)
        std::fclose(out_);
    out_ = nullptr;
    owned_ = false;
    if (file == "-") {
        out_ = stderr;
        return true;
    }
    // Addresses and user ids: not for every user of the machine.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    out_ = fdopen(fd, "a");
    if (!out_) {
        ::close(fd);
        return false;
    }
    owned_ = true;
    return true;
}

RequestLog::~RequestLog() {
    if (owned_)
        std::fclose(out_);
}

void RequestLog::request(const std::string& address, const std::string& method,
                         const std::string& path, int status, size_t bytes, double millis,
                         const std::string& note) {
    char timing[32];
    // A negative time means it was not measured.
    if (millis >= 0)
        std::snprintf(timing, sizeof timing, "%.2fms", millis);
    else
        std::snprintf(timing, sizeof timing, "-");
    // The note goes in unescaped, so callers must pass foreign text through logSafe first.
    line(logSafe(address) + " " + logSafe(method) + " " + logSafe(path) + " " +
         std::to_string(status) + " " + std::to_string(bytes) + " " + timing +
         (note.empty() ? "" : " " + note));
}

void RequestLog::line(const std::string& text) {
    if (!out_)
        return;
    // Built before taking the lock to keep the locked part short.
    const std::string whole = utcNow() + " " + text + "\n";
    std::lock_guard<std::mutex> lock(mutex_);
    std::fwrite(whole.data(), 1, whole.size(), out_);
    std::fflush(out_);
}

}  // namespace rankd
