#pragma once
// Asynchronous HTTP POST. A request travels on the client's one worker thread; its answer is
// handed to the caller's callback on the main thread at a frame boundary (the start of the
// director's next step, or the script command `await`), never in the middle of a frame.
//
// Ownership: post() gives back a handle that the caller keeps (a screen holds it as a member).
// When the handle goes (the screen is destroyed) or is cancelled, the request stops and its
// callback never runs, so an answer can never reach a screen that is gone.
//
// The call log gets an "http" record on the main thread when a request is sent (args: "send",
// the tag, the body) and when its answer is handed over (args: "answer", the tag, the status,
// the body's size in bytes; or "error", the tag, what failed).

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform/HttpTransport.h"

namespace engine {

using HttpCallback = std::function<void(const HttpResponse&)>;

namespace detail {
struct HttpJob;
}

class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    ~HttpRequestHandle() { cancel(); }
    HttpRequestHandle(HttpRequestHandle&& other) noexcept = default;
    HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;

    // Stops the request; its callback will not run. Main thread only.
    void cancel();
    // Sent, and its answer not yet handed over.
    bool pending() const;

private:
    friend class HttpClient;
    explicit HttpRequestHandle(std::shared_ptr<detail::HttpJob> job) : job_(std::move(job)) {}
    std::shared_ptr<detail::HttpJob> job_;
};

class HttpClient {
public:
    static HttpClient* getInstance();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // libcurl until told otherwise. Waits for a request already on its way to end.
    void setTransport(std::unique_ptr<HttpTransport> transport);
    // From now on requests go through `transport` on the main thread, without the worker (the
    // browser build); nullptr goes back to the worker's transport. Requests already sent keep
    // the way they were sent.
    void setAsyncTransport(std::unique_ptr<HttpAsyncTransport> transport);

    // Main thread. The callback runs on the main thread at a frame boundary.
    [[nodiscard]] HttpRequestHandle post(HttpRequest request, HttpCallback onAnswer);

    // Main thread: hands every finished answer to its callback, in the order the requests were
    // sent. The director calls it at the start of each step.
    void deliverAnswers();
    // Blocks until no request is waiting or on its way: each has its answer or has timed out
    // (or was cancelled). The answers are not handed over; deliverAnswers() does that. An
    // asynchronous transport's answers cannot come while the main thread waits: those are not
    // waited for.
    void waitUntilIdle();
    // Requests sent whose answers have not been handed over yet (cancelled ones excluded).
    size_t pendingCount() const;

private:
    HttpClient();
    void workerLoop();
    void startAsync(const std::shared_ptr<detail::HttpJob>& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the worker: a request is queued or the client stops
    std::condition_variable idle_;  // waitUntilIdle: the worker has nothing left
    std::deque<std::shared_ptr<detail::HttpJob>> queue_;
    std::deque<std::shared_ptr<detail::HttpJob>> finished_;
    std::shared_ptr<detail::HttpJob> running_;
    std::shared_ptr<HttpTransport> transport_;
    std::shared_ptr<HttpAsyncTransport> asyncTransport_;    // main thread only
    std::deque<std::shared_ptr<detail::HttpJob>> started_;  // sent through it, not yet answered
    std::thread worker_;
    bool stop_ = false;
    std::atomic<bool> hasFinished_{false};  // lets deliverAnswers skip the lock on idle frames
};

}  // namespace engine
