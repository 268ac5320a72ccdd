#pragma once
// What one HTTP POST is and how it travels. The client (HttpClient.h) runs a transport on its
// worker thread; play uses libcurl, tests put a fake or a loopback server in its place.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpRequest {
    std::string url;
    std::string body;  // sent as it stands, without form encoding
    std::string tag;   // for the caller's bookkeeping; the call log shows it
    // A phone on a bad network gives up on the connection long before the whole answer.
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    // An answer past this size is dropped as a failure, so a hostile or broken server cannot
    // fill the memory.
    size_t maxAnswerBytes = 1024 * 1024;
};

struct HttpResponse {
    // The exchange completed and an answer came back (whatever its status).
    bool succeeded = false;
    long status = 0;    // HTTP status of the answer; 0 when there was none
    std::string body;   // the answer's body; empty when the exchange failed
    std::string error;  // why it failed: "timed out", "answer too large", ...
    std::string tag;    // the request's tag
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Called on the client's worker thread, one request at a time. Returns within the
    // request's total time-out, and soon after `cancelled` turns true.
    virtual HttpResponse post(const HttpRequest& request, const std::atomic<bool>& cancelled) = 0;
};

// A transport that cannot block: the browser's fetch, in a page without threads. start() is
// called on the main thread; it sends the request and calls `done` exactly once, later, on the
// main thread between frames, with the answer (or the failure). `cancelled` stays valid until
// then; a transport that cannot stop a request early lets it run to its time-out.
class HttpAsyncTransport {
public:
    virtual ~HttpAsyncTransport() = default;
    virtual void start(const HttpRequest& request, const std::atomic<bool>& cancelled,
                       std::function<void(HttpResponse)> done) = 0;
};

// libcurl. The first one made initialises libcurl for the whole process.
std::unique_ptr<HttpTransport> makeCurlTransport();

}  // namespace engine
