// The HTTP client over a transport that cannot block (the browser's fetch): requests start on
// the main thread without the worker, an answer that comes between frames is handed over at
// the start of the next step like any other, in the order of sending, and a request cancelled
// before its answer never calls back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PlatformLog.h"

namespace {

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

// The requests started, with the way to answer each; the test answers them when it likes, as
// the page does from its own events.
struct Started {
    HttpRequest request;
    const std::atomic<bool>* cancelled = nullptr;
    std::function<void(HttpResponse)> done;
    std::thread::id thread;
};

class FakeFetch final : public engine::HttpAsyncTransport {
public:
    explicit FakeFetch(std::vector<Started>& started) : started_(started) {}
    void start(const HttpRequest& request, const std::atomic<bool>& cancelled,
               std::function<void(HttpResponse)> done) override {
        started_.push_back({request, &cancelled, std::move(done), std::this_thread::get_id()});
    }

private:
    std::vector<Started>& started_;
};

HttpResponse answer(long status, std::string body) {
    HttpResponse r;
    r.succeeded = true;
    r.status = status;
    r.body = std::move(body);
    return r;
}

class HttpAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        engine::PlatformLog::clear();
        http()->setAsyncTransport(std::make_unique<FakeFetch>(started_));
    }
    void TearDown() override {
        for (Started& s : started_)
            if (s.done)
                s.done(HttpResponse{});
        http()->deliverAnswers();
        http()->setAsyncTransport(nullptr);
        Director::reset();
        engine::PlatformLog::clear();
    }
    static HttpClient* http() { return HttpClient::getInstance(); }
    static HttpRequest request(const std::string& body) {
        HttpRequest r;
        r.url = "http://ranking.test/Vardelune_normal.php";
        r.body = body;
        r.tag = "POST sendAndLoadData";
        return r;
    }
    void reply(size_t i, HttpResponse r) {
        auto done = std::move(started_.at(i).done);
        started_.at(i).done = nullptr;
        done(std::move(r));
    }

    std::vector<Started> started_;
};

TEST_F(HttpAsyncTest, StartsOnTheMainThreadAndHandsTheAnswerOverAtTheNextStep) {
    std::vector<std::string> got;
    auto handle = http()->post(request("null"), [&](const HttpResponse& r) {
        got.push_back(r.body);
        EXPECT_EQ(r.tag, "POST sendAndLoadData");
        EXPECT_EQ(r.status, 200);
    });
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].thread, std::this_thread::get_id());
    EXPECT_EQ(started_[0].request.body, "null");
    EXPECT_EQ(http()->pendingCount(), 1u);
    Director::getInstance()->stepFrame();
    EXPECT_TRUE(got.empty()) << "no answer yet";

    reply(0, answer(200, "x&&&&&1/2||"));  // between frames
    EXPECT_TRUE(got.empty()) << "an answer waits for the next step";
    EXPECT_TRUE(handle.pending());
    Director::getInstance()->stepFrame();
    EXPECT_EQ(got, std::vector<std::string>{"x&&&&&1/2||"});
    EXPECT_FALSE(handle.pending());
    EXPECT_EQ(http()->pendingCount(), 0u);

    const auto calls = engine::PlatformLog::find("http");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].args,
              (std::vector<std::string>{"answer", "POST sendAndLoadData", "200", "11"}));
}

TEST_F(HttpAsyncTest, AnswersGoInTheOrderOfSendingWhateverOrderTheyCome) {
    std::vector<std::string> order;
    std::vector<engine::HttpRequestHandle> handles;
    for (const char* body : {"a", "b", "c"})
        handles.push_back(
            http()->post(request(body), [&](const HttpResponse& r) { order.push_back(r.body); }));
    reply(2, answer(200, "c"));
    Director::getInstance()->stepFrame();
    reply(0, answer(200, "a"));
    reply(1, answer(404, "b"));
    Director::getInstance()->stepFrame();
    // Each is handed over at the first step after it came; within a step, in arrival order.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(HttpAsyncTest, ACancelledRequestNeverCallsBack) {
    int calls = 0;
    auto handle = http()->post(request("1"), [&](const HttpResponse&) { ++calls; });
    {
        auto gone = http()->post(request("2"), [&](const HttpResponse&) { ++calls; });
    }  // its screen left
    handle.cancel();
    EXPECT_TRUE(started_[0].cancelled->load());
    EXPECT_EQ(http()->pendingCount(), 0u);
    reply(0, answer(200, "late"));
    reply(1, answer(200, "late"));
    Director::getInstance()->stepFrame();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpAsyncTest, AFailureIsHandedOverWithItsReason) {
    std::string error;
    auto handle = http()->post(request("null"), [&](const HttpResponse& r) {
        EXPECT_FALSE(r.succeeded);
        error = r.error;
    });
    HttpResponse failed;
    failed.error = "timed out";
    reply(0, failed);
    Director::getInstance()->stepFrame();
    EXPECT_EQ(error, "timed out");
    const auto calls = engine::PlatformLog::find("http");
    EXPECT_EQ(calls.back().args,
              (std::vector<std::string>{"error", "POST sendAndLoadData", "timed out"}));
}

}  // namespace
