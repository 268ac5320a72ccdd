// Clients that hold connections without finishing a request (idle, one header line at a time,
// a body that never ends) cannot keep others from being served: each request has a deadline,
// an address may hold only so many connections, and none of them holds a handler.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "server/Service.h"
#include "server/http_client.h"
#include "server/rankd_process.h"
#include "server/service_fixture.h"

namespace {

using rankd::Options;
using rankd_test::postRequest;
using rankd_test::RawConnection;

const char* const kNormal = "/Vardelune_normal.php";

// The attackers' addresses: `per` connections from each of many loopback addresses.
std::string attackerAddress(int k, int per) {
    const int a = k / per;
    return "127.20." + std::to_string(a / 250 + 1) + "." + std::to_string(a % 250 + 1);
}

// Connections that send a request's head one line every `every`, for ever.
class SlowHeaders {
public:
    SlowHeaders(int port, int count, int per, std::chrono::milliseconds every) {
        for (int k = 0; k < count; ++k) {
            conns_.push_back(std::make_unique<RawConnection>(port, attackerAddress(1000 + k, per)));
            conns_.back()->send("POST /Vardelune_normal.php HTTP/1.1\r\n");
        }
        thread_ = std::thread([this, every] {
            for (int line = 0; !stop_; ++line) {
                for (auto& c : conns_)
                    c->send("X-Slow-" + std::to_string(line) + ": 1\r\n");
                for (auto waited = std::chrono::milliseconds(0); waited < every && !stop_;
                     waited += std::chrono::milliseconds(10))
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~SlowHeaders() {
        stop_ = true;
        thread_.join();
    }
    RawConnection& operator[](size_t i) { return *conns_[i]; }

private:
    std::vector<std::unique_ptr<RawConnection>> conns_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class SlowClientTest : public rankd_test::ServiceFixture {
protected:
    void start(Options o) {
        o.rateLimit = 0;
        o.submitLimit = 0;
        ServiceFixture::start(o);
    }
    // A fresh view from `from`: its status, 0 when none came.
    int view(const std::string& from = "127.0.0.1") {
        RawConnection c(port_, from);
        c.send(postRequest(kNormal, "null"));
        const auto a = c.read();
        return a ? a->status : 0;
    }
};

TEST_F(SlowClientTest, IdleAndSlowConnectionsHoldNoHandler) {
    Options o;
    o.threads = 2;  // far fewer handlers than waiting connections
    start(o);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int k = 0; k < 100; ++k)
        idle.push_back(std::make_unique<RawConnection>(port_, attackerAddress(k, 10)));
    SlowHeaders slow(port_, 20, 10, std::chrono::milliseconds(100));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(view(), 200) << i;
}

// Several seconds of a reader taking its answers slowly: in the slow tier (suites *Load).
using SlowReaderLoad = SlowClientTest;

TEST_F(SlowReaderLoad, AReaderThatTakesItsAnswerByteByByteIsCutOff) {
    Options o;
    o.threads = 2;
    o.readTimeout = 1;
    o.maxPerAddress = 1;  // the slow reader's connection is its address's only one
    start(o);
    for (int i = 0; i < 100; ++i)  // answers of a few kilobytes each
        store_->submit({1,
                        "p" + std::to_string(i),
                        "Long player name " + std::to_string(i % 10),
                        "ZZ",
                        1000 + i,
                        {}},
                       i);
    const std::string from = "127.0.0.55";
    RawConnection reader(port_, from, 2048);
    ASSERT_TRUE(reader.ok());
    std::string views;
    for (int i = 0; i < 300; ++i)
        views += postRequest(kNormal, "null");
    ASSERT_TRUE(reader.send(views));
    // It takes a little of its answers all the time: a deadline renewed by every byte it
    // takes would keep the connection open for ever.
    std::atomic<bool> stop{false};
    std::atomic<bool> cutOff{false};
    std::thread trickle([&] {
        while (!stop && !cutOff) {
            if (reader.readSome(64, std::chrono::milliseconds(20)) < 0)
                cutOff = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    EXPECT_EQ(view(from), 429);  // its address's one connection is taken
    // Within the answer's deadline and then some, the service has closed it and the address
    // may connect again.
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while ((status = view(from)) != 200 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(status, 200);
    stop = true;
    trickle.join();
}

TEST_F(SlowClientTest, EveryPartOfARequestHasADeadline) {
    Options o;
    o.threads = 2;
    o.readTimeout = 1;
    start(o);
    struct Case {
        const char* what;
        std::string first;  // sent at once
        std::string drip;   // then again and again, every 100 ms
        bool answered408;
    };
    const std::vector<Case> cases = {
        {"silent from the start", "", "", false},
        {"a header line at a time", "POST /Vardelune_normal.php HTTP/1.1\r\n", "X-A: 1\r\n", true},
        {"a byte of the request line at a time", "P", "O", true},
        {"a body that never ends",
         "POST /Vardelune_normal.php HTTP/1.1\r\nContent-Length: 4000\r\n\r\n", "x", true},
    };
    // All at once, so the test waits out one deadline, not four.
    std::vector<std::unique_ptr<RawConnection>> conns;
    for (const Case& c : cases) {
        conns.push_back(std::make_unique<RawConnection>(port_));
        conns.back()->send(c.first);
    }
    std::vector<bool> closed(cases.size(), false);
    const auto start = std::chrono::steady_clock::now();
    while (std::count(closed.begin(), closed.end(), false) > 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
        for (size_t i = 0; i < cases.size(); ++i) {
            if (closed[i])
                continue;
            if (!cases[i].drip.empty())
                conns[i]->send(cases[i].drip);
            closed[i] = conns[i]->closedWithin(std::chrono::milliseconds(25));
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_TRUE(closed[i]) << cases[i].what;
        EXPECT_EQ(conns[i]->unread().rfind("HTTP/1.1 408 ", 0) == 0, cases[i].answered408)
            << cases[i].what << ": " << conns[i]->unread();
    }
    EXPECT_EQ(view(), 200);
    const std::string log = rankd_test::readWhole(tmp_ / "requests.log");
    EXPECT_NE(log.find(" 127.0.0.1 - - 408 "), std::string::npos) << log;
}

TEST_F(SlowClientTest, AnAddressHoldsOnlySoManyConnections) {
    Options o;
    o.threads = 2;
    o.maxPerAddress = 3;
    start(o);
    std::vector<std::unique_ptr<RawConnection>> mine;
    for (int i = 0; i < 3; ++i)
        mine.push_back(std::make_unique<RawConnection>(port_, "127.0.0.5"));
    // Each of the three is served, and stays open.
    for (auto& c : mine) {
        c->send(postRequest(kNormal, "null"));
        const auto a = c->read();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 200);
    }
    RawConnection fourth(port_, "127.0.0.5");
    const auto refused = fourth.read();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->body, "too many connections\n");
    EXPECT_TRUE(fourth.closedWithin(std::chrono::seconds(2)));
    EXPECT_EQ(view("127.0.0.6"), 200);  // another address is not counted with it
    // One closed, one more taken.
    mine.pop_back();
    bool served = false;
    for (int tries = 0; tries < 100 && !served; ++tries) {
        served = view("127.0.0.5") == 200;
        if (!served)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(served);
    const std::string log = rankd_test::readWhole(tmp_ / "requests.log");
    EXPECT_NE(log.find(" 127.0.0.5 - - 429 21 - too many connections from this address"),
              std::string::npos)
        << log;
}

TEST_F(SlowClientTest, RefusesPastTheCapOfAllConnections) {
    Options o;
    o.threads = 2;
    o.maxConnections = 4;
    start(o);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int k = 0; k < 4; ++k) {
        held.push_back(std::make_unique<RawConnection>(port_, attackerAddress(k, 1)));
        held.back()->send(postRequest(kNormal, "null"));
        ASSERT_TRUE(held.back()->read());
    }
    RawConnection over(port_);
    const auto a = over.read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 429);
    held.clear();
    bool served = false;
    for (int tries = 0; tries < 100 && !served; ++tries) {
        served = view() == 200;
        if (!served)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(served);
}

// The bench's scene (bench/rank_slow_clients.sh) against the real program, without timing.
TEST(SlowClientsLoad, AThousandIdleAndAHundredSlowLeaveFreshViewsAnswered) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 1400)
        GTEST_SKIP() << "needs 1,400 descriptors";
    rankd_test::TempDir tmp;
    rankd_test::RankdProcess service(tmp / "r.sqlite", tmp / "log",
                                     {"--rate-limit", "0", "--submit-limit", "0"});
    ASSERT_TRUE(service.start()) << service.log();
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int k = 0; k < 1000; ++k)
        idle.push_back(std::make_unique<RawConnection>(service.port(), attackerAddress(k, 10)));
    SlowHeaders slow(service.port(), 100, 10, std::chrono::milliseconds(1000));
    for (int i = 0; i < 50; ++i) {
        RawConnection c(service.port());
        c.send(postRequest(kNormal, "null"));
        const auto a = c.read(std::chrono::seconds(15));  // the game's patience
        ASSERT_TRUE(a) << i;
        EXPECT_EQ(a->status, 200) << i;
    }
}

}  // namespace
