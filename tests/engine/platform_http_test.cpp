// The HTTP client: answers handed over on the main thread between frames, in order, recorded
// in the call log; cancellation by the owner's handle (no callback ever reaches a screen that
// is gone); the script's await. Then the libcurl transport against a loopback server: the
// body as sent, time-outs, the size cap, cancellation, no redirects.

#include "engine/platform/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Script.h"
#include "engine/http_test_server.h"
#include "engine/platform/PlatformLog.h"

namespace {

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpRequestHandle;
using engine::HttpResponse;
using engine::PlatformLog;
using Clock = std::chrono::steady_clock;

// What the fake transport saw and how it answers; shared with the test, since the client
// owns the transport.
struct FakeState {
    // Guards the fields while the worker is inside post() and the test looks at them from the main
    // thread.
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;  // requests wait until released (or cancelled)
    // bodies and threads get their entry when a request enters the transport, sawCancel only when
    // its wait is over. While a request is held, sawCancel is therefore one entry shorter.
    std::vector<std::string> bodies;
    std::vector<std::thread::id> threads;
    std::vector<bool> sawCancel;
    // When empty, the transport answers 200 with "ok:" and the request's body.
    std::function<HttpResponse(const HttpRequest&)> answer;

    // Lets held requests go on. The lock is dropped before the notification, so a woken worker
    // does not have to wait for it at once.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            hold = false;
        }
        changed.notify_all();
    }
};

// Records each request, holds it if asked, then answers. The state is shared, so the test can
// still read it after the client has destroyed the transport.
class FakeTransport final : public engine::HttpTransport {
public:
    explicit FakeTransport(std::shared_ptr<FakeState> s) : s_(std::move(s)) {}
    HttpResponse post(const HttpRequest& request, const std::atomic<bool>& cancelled) override {
        std::unique_lock<std::mutex> lock(s_->mutex);
        s_->bodies.push_back(request.body);
        s_->threads.push_back(std::this_thread::get_id());
        // Setting the cancel flag does not notify the condition variable, so the wait runs in
        // slices of one millisecond and looks at the flag between them. The wait also gives up the
        // lock, which lets the test read bodies while a request is held.
        while (s_->hold && !cancelled.load())
            s_->changed.wait_for(lock, std::chrono::milliseconds(1));
        s_->sawCancel.push_back(cancelled.load());
        HttpResponse r;
        if (cancelled.load()) {
            r.error = "cancelled";
            return r;
        }
        // The answer function runs with the mutex held, so it must not call release() or lock the
        // state itself, or it would deadlock.
        if (s_->answer)
            return s_->answer(request);
        r.succeeded = true;
        r.status = 200;
        r.body = "ok:" + request.body;
        return r;
    }

private:
    std::shared_ptr<FakeState> s_;
};

HttpRequest request(const std::string& body) {
    HttpRequest r;
    r.url = "http://ranking.test/Vardelune_normal.php";
    r.body = body;
    r.tag = "POST sendAndLoadData";
    return r;
}

// Runs the real client and its worker over the fake transport. A test posts, waits until the
// worker is idle, then steps a frame to get its callbacks.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        PlatformLog::clear();
        fake_ = std::make_shared<FakeState>();
        // The client takes the transport over, while fake_ keeps a share of its state for the
        // test.
        http()->setTransport(std::make_unique<FakeTransport>(fake_));
    }
    void TearDown() override {
        // The order matters: a request still held would keep the worker busy, so it is released
        // before the wait. Finished answers are then cleared from the queue, and only after that
        // is the transport replaced, so nothing carries over into the next test.
        fake_->release();
        http()->waitUntilIdle();
        http()->deliverAnswers();
        http()->setTransport(nullptr);
        Director::reset();
        PlatformLog::clear();
    }
    static HttpClient* http() { return HttpClient::getInstance(); }
    static void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->stepFrame();
    }

    std::shared_ptr<FakeState> fake_;
};

TEST_F(HttpClientTest, HandsTheAnswerOverOnTheMainThreadAtTheNextFrame) {
    std::vector<std::string> got;
    std::thread::id calledOn;
    HttpRequestHandle h = http()->post(request("null"), [&](const HttpResponse& r) {
        got.push_back(r.body);
        calledOn = std::this_thread::get_id();
        EXPECT_TRUE(r.succeeded);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.tag, "POST sendAndLoadData");
    });
    EXPECT_TRUE(h.pending());
    // This waits for the worker only and runs no callback, so the request still counts as pending
    // below.
    http()->waitUntilIdle();
    EXPECT_TRUE(got.empty()) << "an answer must wait for a frame boundary";
    EXPECT_EQ(http()->pendingCount(), 1u);
    step();
    EXPECT_EQ(got, std::vector<std::string>{"ok:null"});
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    ASSERT_EQ(fake_->threads.size(), 1u);
    EXPECT_NE(fake_->threads[0], std::this_thread::get_id());  // it travelled on the worker
    EXPECT_FALSE(h.pending());
    EXPECT_EQ(http()->pendingCount(), 0u);
    // Further frames must not hand the same answer over again.
    step(3);
    EXPECT_EQ(got.size(), 1u);  // once only
}

TEST_F(HttpClientTest, HandsAnswersOverInTheOrderTheRequestsWereSent) {
    std::vector<std::string> order;
    // The handles are kept because dropping one cancels its request.
    std::vector<HttpRequestHandle> handles;
    for (const char* body : {"a", "b", "c"})
        handles.push_back(
            http()->post(request(body), [&](const HttpResponse& r) { order.push_back(r.body); }));
    http()->waitUntilIdle();
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"ok:a", "ok:b", "ok:c"}));
}

TEST_F(HttpClientTest, RecordsTheSendingAndTheAnswerInTheCallLog) {
    // One function covers both outcomes: "slow" fails with a reason, while any other body gets a
    // 404, which counts as an answer and not as a failure.
    fake_->answer = [](const HttpRequest& r) {
        HttpResponse out;
        if (r.body == "slow") {
            out.error = "timed out";
            return out;
        }
        out.succeeded = true;
        out.status = 404;
        out.body = "gone";
        return out;
    };
    // Moves the frame counter to 2, so the frame numbers checked below cannot be mistaken for a
    // default of 0.
    step(2);
    auto a = http()->post(request("recieve=1-Kim-5-"), [](const HttpResponse&) {});
    auto b = http()->post(request("slow"), [](const HttpResponse&) {});
    http()->waitUntilIdle();
    step();
    const auto calls = PlatformLog::find("http");
    // Sending is logged at post() and the result at hand-over, so both sends come before both
    // results, although the worker may have finished the first request before the second was
    // posted.
    ASSERT_EQ(calls.size(), 4u);
    const std::string url = "http://ranking.test/Vardelune_normal.php";
    EXPECT_EQ(calls[0].name, url);
    EXPECT_EQ(calls[0].args,
              (std::vector<std::string>{"send", "POST sendAndLoadData", "recieve=1-Kim-5-"}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"send", "POST sendAndLoadData", "slow"}));
    // The last argument is the length of the answer, not its text: "gone" has 4 bytes.
    EXPECT_EQ(calls[2].args,
              (std::vector<std::string>{"answer", "POST sendAndLoadData", "404", "4"}));
    EXPECT_EQ(calls[3].args,
              (std::vector<std::string>{"error", "POST sendAndLoadData", "timed out"}));
    EXPECT_EQ(calls[0].frame, 2u);
    EXPECT_EQ(calls[2].frame, 2u);  // handed over at the start of the step after frame 2
}

TEST_F(HttpClientTest, NeverCallsBackACancelledRequest) {
    int calls = 0;
    auto count = [&](const HttpResponse&) { ++calls; };

    // Cancelled while on its way: the transport sees it and stops.
    fake_->hold = true;
    HttpRequestHandle waiting = http()->post(request("1"), count);
    // Waits until the worker has really entered the transport. A cancel before that could end the
    // request without the transport ever seeing it, and the check on sawCancel[0] would then look
    // at another request. bodies is read under the lock because the worker writes to it.
    while (http()->pendingCount() == 1 && [&] {
        std::lock_guard<std::mutex> lock(fake_->mutex);
        return fake_->bodies.empty();
    }())
        std::this_thread::yield();
    waiting.cancel();
    http()->waitUntilIdle();
    // Ends the hold for the requests that follow; the first one has already left through its
    // cancel flag.
    fake_->release();

    // Gone after its answer came, before the frame that would hand it over.
    {
        // The handle dies at the end of this block, after the answer has arrived but before any
        // frame, and that alone must stop the callback.
        HttpRequestHandle done = http()->post(request("2"), count);
        http()->waitUntilIdle();
    }
    // Replaced by another request in the same handle.
    HttpRequestHandle reused = http()->post(request("3"), count);
    // Assigning over the handle cancels request 3, whether or not its answer is already in. This
    // callback adds 100 and the shared one adds 1, so a total of exactly 100 proves that request 4
    // was answered once and no other was.
    reused = http()->post(request("4"), [&](const HttpResponse& r) {
        EXPECT_EQ(r.body, "ok:4");
        calls += 100;
    });
    http()->waitUntilIdle();
    step(2);
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(http()->pendingCount(), 0u);
    ASSERT_FALSE(fake_->sawCancel.empty());
    // Request 1 was the first to enter the transport and the worker was idle before the next was
    // posted, so entry 0 is its own.
    EXPECT_TRUE(fake_->sawCancel[0]);
    // Only the delivered answer is in the log.
    int answers = 0;
    // Each comparison adds 0 or 1, which counts the delivered answers and passes over the sends.
    for (const auto& c : PlatformLog::find("http"))
        answers += c.args[0] == "answer";
    EXPECT_EQ(answers, 1);
}

// A screen that keeps the handle of its request, as the ranking screen does.
class WaitingScreen : public engine::Node {
public:
    static WaitingScreen* create(int* answers, bool* destroyed) {
        auto* s = new WaitingScreen();
        s->answers_ = answers;
        s->destroyed_ = destroyed;
        s->autorelease();
        // The callback holds a bare pointer to the screen. That works only because handle_ is a
        // member: when the screen is destroyed its handle goes with it, and the request is
        // cancelled.
        s->handle_ = HttpClient::getInstance()->post(request("view"), [s](const HttpResponse&) {
            ++*s->answers_;  // would be a use after free if the screen were gone
        });
        return s;
    }
    // Reports through the test's own flag, since the screen itself can no longer be asked.
    ~WaitingScreen() override { *destroyed_ = true; }

private:
    HttpRequestHandle handle_;
    int* answers_ = nullptr;
    bool* destroyed_ = nullptr;
};

TEST_F(HttpClientTest, AnAnswerNeverReachesAScreenThatIsGone) {
    int answers = 0;
    bool destroyed = false;
    // Holding the request makes sure that the screen leaves before any answer exists.
    fake_->hold = true;
    engine::Scene* first = engine::Scene::create();
    first->addChild(WaitingScreen::create(&answers, &destroyed));
    Director::getInstance()->runWithScene(first);
    step();
    // The player leaves before the answer: the screen is destroyed with its scene.
    Director::getInstance()->replaceScene(engine::Scene::create());
    step(2);
    // A fatal check: if the screen were still alive, a count of 0 below would prove nothing.
    ASSERT_TRUE(destroyed);
    fake_->release();
    http()->waitUntilIdle();
    step(3);
    EXPECT_EQ(answers, 0);

    // The same screen still there gets its answer.
    destroyed = false;
    // The hold was lifted by release(), so this screen's request is answered without waiting.
    engine::Scene* second = engine::Scene::create();
    second->addChild(WaitingScreen::create(&answers, &destroyed));
    Director::getInstance()->replaceScene(second);
    http()->waitUntilIdle();
    step(2);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(destroyed);
}

TEST_F(HttpClientTest, ACallbackMayDropTheHandleOfItsOwnRequest) {
    // Kept behind a pointer so that the callback can destroy the handle itself and not just cancel
    // it.
    auto handle = std::make_unique<HttpRequestHandle>();
    bool called = false;
    *handle = http()->post(request("x"), [&](const HttpResponse& r) {
        // Dropping the handle in mid-call must not free the callback that is running or the answer
        // it reads.
        handle.reset();  // the screen leaves from inside its own callback
        called = true;
        EXPECT_EQ(r.body, "ok:x");  // the answer stays readable meanwhile
    });
    http()->waitUntilIdle();
    step();
    EXPECT_TRUE(called);
    EXPECT_FALSE(handle);
}

TEST_F(HttpClientTest, AwaitWaitsInRealTimeAndHandsTheAnswersOverWithoutAFrame) {
    engine::Driver driver;
    http()->setTransport(std::make_unique<FakeTransport>(fake_));  // the driver keeps it
    // Sets the counter to 3; the check after the wait expects the same number, so any frame run by
    // await would show.
    driver.frames(3);
    fake_->hold = true;
    std::vector<std::string> got;
    // Declared outside the callback because a handle local to it would cancel the second request
    // on return.
    HttpRequestHandle second;
    HttpRequestHandle first = http()->post(request("a"), [&](const HttpResponse& r) {
        got.push_back(r.body);
        // An answer that sends the next request: that one is awaited too.
        second =
            http()->post(request("b"), [&](const HttpResponse& r2) { got.push_back(r2.body); });
    });
    // The release comes from another thread, since the main thread is blocked inside await.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        fake_->release();
    });
    const auto start = Clock::now();
    driver.await();
    const auto waited = Clock::now() - start;
    releaser.join();
    // The hold lasts 150 ms but only 100 are demanded, which leaves room for the release thread
    // starting before the clock is read.
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_EQ(got, (std::vector<std::string>{"ok:a", "ok:b"}));
    EXPECT_EQ(driver.frame(), 3u);
    driver.await();  // nothing pending: returns at once
}

TEST(HttpScript, AwaitTakesNoArgumentsAndRuns) {
    auto parsed = engine::parseScript("frames 1\nawait\nawait   # after the board\n");
    // The text after # is ignored, so this gives three commands: frames, await and await.
    ASSERT_TRUE(std::holds_alternative<std::vector<engine::ScriptCommand>>(parsed));
    const auto& cmds = std::get<std::vector<engine::ScriptCommand>>(parsed);
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[1].verb, "await");
    auto bad = engine::parseScript("await 5\n");
    ASSERT_TRUE(std::holds_alternative<engine::ScriptError>(bad));
    // Script lines are counted from 1.
    EXPECT_EQ(std::get<engine::ScriptError>(bad).line, 1);
    EXPECT_EQ(std::get<engine::ScriptError>(bad).what, "await takes 0 arguments, got 1");

    engine::Driver driver;
    // monostate is the result of a script that ran without an error.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(engine::runScript(driver, cmds)));
    // Only "frames 1" moves the counter; the two awaits find nothing pending and add no frame.
    EXPECT_EQ(driver.frame(), 1u);
}

// ---- the libcurl transport ----

HttpResponse curlPost(const HttpRequest& r, const std::atomic<bool>* cancel = nullptr) {
    // The transport takes the flag by reference, so a caller without one needs an object that
    // lives through the call. This one stays false.
    static const std::atomic<bool> never{false};
    return engine::makeCurlTransport()->post(r, cancel ? *cancel : never);
}

// Points the usual request at the loopback server, using the port it was given.
HttpRequest to(const http_test::TestServer& s, const std::string& body = "null") {
    HttpRequest r = request(body);
    r.url = s.url("/Vardelune_normal.php");
    return r;
}

TEST(HttpCurl, SendsTheBodyAsItStandsAndReadsTheAnswer) {
    http_test::TestServer server(
        [](const http_test::Received& r) { return http_test::answer(201, "got " + r.body); });
    // Holds characters that form encoding would change, such as &, %, + and =, together with
    // non-ASCII text, so any re-encoding breaks the comparison.
    const std::string body = "recieve=12_3_4_5-김-1240-1_1/45/12^|&%20+=";
    const HttpResponse r = curlPost(to(server, body));
    ASSERT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, "got " + body);
    EXPECT_EQ(server.last().body, body);  // no form encoding
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(server.last().head.rfind("POST /Vardelune_normal.php HTTP/1.1\r\n", 0), 0u);
}

TEST(HttpCurl, ReportsErrorStatusesAsAnswersAndFollowsNoRedirect) {
    for (const int status : {404, 500, 302}) {
        http_test::TestServer server([status](const http_test::Received&) {
            http_test::Reply reply = http_test::answer(status, "page");
            // A redirect needs a target to be followed at all. The header goes in right after the
            // first line break, which puts it directly below the status line.
            if (status == 302)
                reply.raw.insert(reply.raw.find("\r\n") + 2, "Location: http://portal.test/\r\n");
            return reply;
        });
        const HttpResponse r = curlPost(to(server));
        EXPECT_TRUE(r.succeeded) << status;
        EXPECT_EQ(r.status, status);
        // A second request would mean that the client retried or went on to another page.
        EXPECT_EQ(server.requests(), 1) << status;
    }
}

TEST(HttpCurl, FailsAtOnceWhenNothingListens) {
    // Starting a server and letting it go yields a port number that was just in use and now has no
    // listener, without fixing one in the test.
    int port = 0;
    {
        http_test::TestServer gone([](const http_test::Received&) { return http_test::Reply{}; });
        port = gone.port();
    }
    HttpRequest r = request("null");
    r.url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    const auto start = Clock::now();
    const HttpResponse out = curlPost(r);
    EXPECT_FALSE(out.succeeded);
    EXPECT_FALSE(out.error.empty());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST(HttpCurl, GivesUpOnAStalledServerAtTheTotalTimeout) {
    http_test::TestServer server([](const http_test::Received&) {
        http_test::Reply stall;
        stall.stall = true;
        return stall;
    });
    HttpRequest r = to(server);
    // The short limit keeps the test quick. The result may come from 250 ms on, to allow for timer
    // rounding, and must come before 3 seconds.
    r.totalTimeout = std::chrono::milliseconds(300);
    const auto start = Clock::now();
    const HttpResponse out = curlPost(r);
    const auto took = Clock::now() - start;
    EXPECT_FALSE(out.succeeded);
    EXPECT_EQ(out.error, "timed out");
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST(HttpCurl, StopsReadingAtTheSizeCap) {
    const std::string huge(20 * 1024 * 1024, 'x');
    // With a length the answer can be refused from its header alone; without one the client has to
    // count the bytes as they arrive. Both ways must end in the same error.
    for (const bool withLength : {true, false}) {
        http_test::TestServer server([&](const http_test::Received&) {
            if (withLength)
                return http_test::answer(200, huge);
            // No length: the answer only ends when the server closes.
            return http_test::Reply{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + huge, false};
        });
        HttpRequest r = to(server);
        // The cap is 1 MiB against an answer of 20 MiB. The server may still have sent more than
        // the cap into socket buffers, so the check below only asks for less than 10 MiB.
        r.maxAnswerBytes = 1024 * 1024;
        const HttpResponse out = curlPost(r);
        EXPECT_FALSE(out.succeeded) << withLength;
        EXPECT_EQ(out.error, "answer too large") << withLength;
        // What was read before the cap is thrown away, so a caller never sees half an answer.
        EXPECT_TRUE(out.body.empty());
        EXPECT_LT(server.bytesSent(), huge.size() / 2) << withLength;
    }
}

TEST(HttpCurl, ACancelledRequestStopsAtOnce) {
    http_test::TestServer server([](const http_test::Received&) {
        http_test::Reply stall;
        stall.stall = true;
        return stall;
    });
    HttpRequest r = to(server);
    // The time-out is far above the 2 seconds checked below, so an early end can come only from
    // the cancel flag, set after 100 ms.
    r.totalTimeout = std::chrono::seconds(20);
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    const auto start = Clock::now();
    const HttpResponse out = curlPost(r, &cancel);
    // The thread must be joined before it goes out of scope, or its destructor would end the
    // program.
    canceller.join();
    EXPECT_EQ(out.error, "cancelled");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST(HttpCurl, ThroughTheClientAsInPlay) {
    Director::reset();
    http_test::TestServer server(
        [](const http_test::Received& r) { return http_test::answer(200, "echo " + r.body); });
    HttpClient::getInstance()->setTransport(nullptr);  // libcurl
    std::string got;
    HttpRequestHandle h = HttpClient::getInstance()->post(
        to(server, "recieve=x"), [&](const HttpResponse& r) { got = r.body; });
    // The transfer is finished here, but got is filled only by the frame that follows.
    HttpClient::getInstance()->waitUntilIdle();
    Director::getInstance()->stepFrame();
    EXPECT_EQ(got, "echo recieve=x");
    Director::reset();
}

}  // namespace
