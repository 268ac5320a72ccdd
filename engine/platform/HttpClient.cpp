#include "engine/platform/HttpClient.h"

#include "engine/platform/PlatformLog.h"

namespace engine {

namespace detail {

struct HttpJob {
    HttpRequest request;
    HttpCallback callback;  // touched on the main thread only
    std::atomic<bool> cancelled{false};
    std::atomic<bool> delivered{false};
    HttpResponse response;  // written by the worker before the job is finished
};

}  // namespace detail

using detail::HttpJob;

// ---- handle ----

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
    if (this != &other) {
        cancel();
        job_ = std::move(other.job_);
    }
    return *this;
}

void HttpRequestHandle::cancel() {
    if (!job_)
        return;
    job_->cancelled.store(true);
    job_->callback = nullptr;  // drops whatever the callback holds, at once
    job_.reset();
}

bool HttpRequestHandle::pending() const {
    return job_ && !job_->delivered.load();
}

// ---- client ----

HttpClient* HttpClient::getInstance() {
    // Destroyed at exit, which stops the worker before libcurl goes.
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        for (auto& job : queue_)
            job->cancelled.store(true);
        if (running_)
            running_->cancelled.store(true);
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !running_; });
    transport_ = std::move(transport);  // none: libcurl again, made at the next post
}

void HttpClient::setAsyncTransport(std::unique_ptr<HttpAsyncTransport> transport) {
    asyncTransport_ = std::move(transport);
}

HttpRequestHandle HttpClient::post(HttpRequest request, HttpCallback onAnswer) {
    auto job = std::make_shared<HttpJob>();
    PlatformLog::record("http", request.url, {"send", request.tag, request.body});
    job->request = std::move(request);
    job->callback = std::move(onAnswer);
    if (asyncTransport_) {
        startAsync(job);
        return HttpRequestHandle(job);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Made on first use, so a program that never posts never starts libcurl.
        if (!transport_)
            transport_ = makeCurlTransport();
        queue_.push_back(job);
        if (!worker_.joinable())
            worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
    return HttpRequestHandle(job);
}

void HttpClient::startAsync(const std::shared_ptr<HttpJob>& job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_.push_back(job);
    }
    // The transport is held by the answer's way back too, so replacing it cannot leave a
    // request without its transport.
    std::shared_ptr<HttpAsyncTransport> transport = asyncTransport_;
    transport->start(job->request, job->cancelled, [this, job, transport](HttpResponse response) {
        response.tag = job->request.tag;
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = started_.begin(); it != started_.end(); ++it)
            if (*it == job) {
                started_.erase(it);
                break;
            }
        job->response = std::move(response);
        if (!job->cancelled.load()) {
            finished_.push_back(job);
            hasFinished_.store(true);
        }
    });
}

void HttpClient::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty())
            return;  // stopping, and nothing left
        std::shared_ptr<HttpJob> job = queue_.front();
        queue_.pop_front();
        running_ = job;
        std::shared_ptr<HttpTransport> transport = transport_;
        lock.unlock();

        HttpResponse response;
        if (job->cancelled.load())
            response.error = "cancelled";
        else
            response = transport->post(job->request, job->cancelled);
        response.tag = job->request.tag;

        lock.lock();
        job->response = std::move(response);
        running_.reset();
        if (!job->cancelled.load()) {
            finished_.push_back(std::move(job));
            hasFinished_.store(true);
        }
        if (queue_.empty())
            idle_.notify_all();
    }
}

void HttpClient::deliverAnswers() {
    if (!hasFinished_.load())
        return;
    std::deque<std::shared_ptr<HttpJob>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(finished_);
        hasFinished_.store(false);
    }
    for (auto& job : ready) {
        // Cancelled after it finished (its screen left on this very frame): dropped unseen.
        if (job->cancelled.load())
            continue;
        job->delivered.store(true);
        const HttpResponse& r = job->response;
        if (r.succeeded)
            PlatformLog::record(
                "http", job->request.url,
                {"answer", r.tag, std::to_string(r.status), std::to_string(r.body.size())});
        else
            PlatformLog::record("http", job->request.url, {"error", r.tag, r.error});
        // Moved out first: the callback may destroy the handle, and with it this job's
        // callback, while it runs.
        HttpCallback callback = std::move(job->callback);
        job->callback = nullptr;
        if (callback)
            callback(r);
    }
}

void HttpClient::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !running_; });
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    auto count = [&n](const std::shared_ptr<HttpJob>& job) {
        if (job && !job->cancelled.load())
            ++n;
    };
    for (const auto& job : queue_)
        count(job);
    for (const auto& job : started_)
        count(job);
    count(running_);
    for (const auto& job : finished_)
        count(job);
    return n;
}

}  // namespace engine
