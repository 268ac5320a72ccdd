// HTTP as the service speaks it on loopback: pipelined requests answered in order, framing
// that could be read two ways refused, the client's address in every log line, and behind a
// trusted proxy only the hop the proxy appended counted.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

#include "server/HttpParser.h"
#include "server/Service.h"
#include "server/http_client.h"
#include "server/rankd_process.h"
#include "server/service_fixture.h"

namespace {

using rankd::Options;
using rankd_test::postRequest;
using rankd_test::RawConnection;

const char* const kNormal = "/Vardelune_normal.php";

class HttpTest : public rankd_test::ServiceFixture {
protected:
    static Options open() {
        Options o;
        o.threads = 4;
        o.rateLimit = 0;
        o.submitLimit = 0;
        return o;
    }
    int64_t players(int mode) { return store_->playerCount(mode); }
    std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        std::istringstream in(rankd_test::readWhole(tmp_ / "requests.log"));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    // Waits a little for the log line that holds `part`.
    std::string logLineWith(const std::string& part) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        do {
            for (const std::string& l : logLines())
                if (l.find(part) != std::string::npos)
                    return l;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return {};
    }
};

TEST_F(HttpTest, AnswersPipelinedRequestsInOrder) {
    start(open());
    RawConnection c(port_);
    ASSERT_TRUE(c.ok());
    // Four requests in one write: a view, two submissions, a view of another mode, the last
    // asking to close.
    ASSERT_TRUE(c.send(postRequest(kNormal, "null") + postRequest(kNormal, "recieve=a-A-30-") +
                       postRequest(kNormal, "recieve=b-B-20-") +
                       postRequest("/Vardelune_hard.php", "null", "Connection: close\r\n")));
    const std::vector<std::string> expected = {
        "vardelune-rankd&&&&&view||",
        "vardelune-rankd&&&&&1/1||ZZ^A^30||",
        "vardelune-rankd&&&&&2/2||ZZ^A^30||ZZ^B^20||",
        "vardelune-rankd&&&&&view||",
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto a = c.read();
        ASSERT_TRUE(a) << "answer " << i << " of " << expected.size();
        EXPECT_EQ(a->status, 200) << i;
        EXPECT_EQ(a->body, expected[i]) << i;
    }
    EXPECT_TRUE(c.closedWithin(std::chrono::seconds(3)));
    EXPECT_EQ(c.unread(), "");
}

TEST_F(HttpTest, AnswersInOrderOnEveryEventThread) {
    Options o = open();
    o.threads = 16;  // several event threads, connections dealt out between them
    start(o);
    std::vector<std::unique_ptr<RawConnection>> conns;
    for (int i = 0; i < 24; ++i) {
        conns.push_back(std::make_unique<RawConnection>(port_));
        const std::string id = "e" + std::to_string(i);
        ASSERT_TRUE(conns.back()->send(
            postRequest("/Vardelune_heavy.php", "recieve=" + id + "-E-" + std::to_string(i) + "-") +
            postRequest("/Vardelune_hard.php", "null") + postRequest("/healthz", "")));
    }
    for (size_t i = 0; i < conns.size(); ++i) {
        const auto submitted = conns[i]->read();
        const auto viewed = conns[i]->read();
        const auto health = conns[i]->read();
        ASSERT_TRUE(submitted && viewed && health) << i;
        EXPECT_NE(submitted->body.find("&&&&&"), std::string::npos) << i;
        EXPECT_NE(submitted->body.find("/"), std::string::npos) << i;  // a rank: the submission
        EXPECT_EQ(viewed->body, "vardelune-rankd&&&&&view||") << i;
        EXPECT_EQ(health->status, 405) << i;  // a POST to the health check
    }
    EXPECT_EQ(players(3), 24);
}

TEST_F(HttpTest, KeepsAConnectionForRequestAfterRequest) {
    start(open());
    RawConnection c(port_);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(c.send(postRequest(kNormal, "recieve=k" + std::to_string(i) + "-K-1-")));
        const auto a = c.read();
        ASSERT_TRUE(a) << i;
        EXPECT_EQ(a->status, 200) << i;
    }
    EXPECT_EQ(players(1), 5);
}

TEST_F(HttpTest, RefusesFramingThatCouldBeReadTwoWays) {
    start(open());
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const std::string head = "POST /Vardelune_normal.php HTTP/1.1\r\nHost: rankd\r\n";
    const std::string submit = "recieve=s-S-10-";  // 15 bytes
    const std::vector<Case> cases = {
        {"two different lengths", head + "Content-Length: 4\r\nContent-Length: 15\r\n\r\n" + submit,
         400},
        {"two lengths in one line", head + "Content-Length: 15, 4\r\n\r\n" + submit, 400},
        {"length and chunked",
         head + "Content-Length: 15\r\nTransfer-Encoding: chunked\r\n\r\n" + "f\r\n" + submit +
             "\r\n0\r\n\r\n",
         400},
        {"chunked and length",
         head + "Transfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n" + "f\r\n" + submit +
             "\r\n0\r\n\r\n",
         400},
        {"a coding other than chunked", head + "Transfer-Encoding: gzip, chunked\r\n\r\n", 400},
        {"chunked twice", head + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n",
         400},
        {"identity", head + "Transfer-Encoding: identity\r\n\r\n" + submit, 400},
        {"a signed length", head + "Content-Length: +15\r\n\r\n" + submit, 400},
        {"a space before the colon", head + "Content-Length : 15\r\n\r\n" + submit, 400},
        {"a folded header", head + "X-A: 1\r\n 2\r\nContent-Length: 15\r\n\r\n" + submit, 400},
        {"a lone CR", head + "X-A: 1\r2\r\nContent-Length: 15\r\n\r\n" + submit, 400},
        {"chunked in HTTP/1.0",
         "POST /Vardelune_normal.php HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\nf\r\n" + submit +
             "\r\n0\r\n\r\n",
         400},
        {"a length past the body limit", head + "Content-Length: 100000\r\n\r\n", 413},
    };
    for (const Case& c : cases) {
        RawConnection conn(port_);
        ASSERT_TRUE(conn.send(c.request)) << c.what;
        const auto a = conn.read();
        ASSERT_TRUE(a) << c.what;
        EXPECT_EQ(a->status, c.status) << c.what;
        EXPECT_NE(a->head.find("Connection: close"), std::string::npos) << c.what;
        // Nothing read after it as a request of its own.
        EXPECT_TRUE(conn.closedWithin(std::chrono::seconds(3))) << c.what;
        EXPECT_FALSE(conn.read(std::chrono::milliseconds(1))) << c.what;
    }
    EXPECT_EQ(players(1), 0);
}

TEST_F(HttpTest, TakesEveryFramingThatHasOneReading) {
    start(open());
    struct Case {
        const char* what;
        std::string request;
        std::string user;  // stored when the body was read whole
    };
    const std::string head = "POST /Vardelune_normal.php HTTP/1.1\r\nHost: rankd\r\n";
    const std::vector<Case> cases = {
        {"one length said twice",
         head + "Content-Length: 15\r\nContent-Length: 15\r\n\r\n" + "recieve=t-T-10-", "t"},
        {"chunked",
         head + "Transfer-Encoding: chunked\r\n\r\n8\r\nrecieve=\r\n7\r\nc-C-10-\r\n0\r\n\r\n",
         "c"},
        {"chunked, upper case, with an extension and a trailer",
         head + "Transfer-Encoding: Chunked\r\n\r\nF;x=y\r\nrecieve=e-E-10-\r\n0\r\nX-T: 1\r\n\r\n",
         "e"},
        {"lines ended by LF alone",
         "POST /Vardelune_normal.php HTTP/1.1\nHost: rankd\nContent-Length: 15\n\nrecieve=l-L-10-",
         "l"},
        {"a query after the script", postRequest("/Vardelune_normal.php?x=1", "recieve=q-Q-10-"),
         "q"},
    };
    for (const Case& c : cases) {
        RawConnection conn(port_);
        ASSERT_TRUE(conn.send(c.request)) << c.what;
        const auto a = conn.read();
        ASSERT_TRUE(a) << c.what;
        EXPECT_EQ(a->status, 200) << c.what << "\n" << a->body;
        EXPECT_TRUE(store_->find(1, c.user)) << c.what;
    }
}

TEST_F(HttpTest, SaysContinueBeforeTheBodyWhenAsked) {
    start(open());
    RawConnection c(port_);
    ASSERT_TRUE(
        c.send("POST /Vardelune_normal.php HTTP/1.1\r\nHost: r\r\nContent-Length: 4\r\n"
               "Expect: 100-continue\r\n\r\n"));
    const auto go = c.read();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->status, 100);
    ASSERT_TRUE(c.send("null"));
    const auto a = c.read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(a->body, "vardelune-rankd&&&&&view||");
}

TEST_F(HttpTest, AnswersHeadOfTheHealthCheckWithoutABody) {
    start(open());
    RawConnection c(port_);
    ASSERT_TRUE(c.send("HEAD /healthz HTTP/1.1\r\nHost: r\r\n\r\nGET /healthz HTTP/1.1\r\n\r\n"));
    const auto head = c.read(std::chrono::seconds(5), true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_NE(head->head.find("Content-Length: 3"), std::string::npos);
    // The GET's answer follows at once: the HEAD's carried no body despite its length.
    const auto get = c.read();
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->body, "ok\n");
}

TEST_F(HttpTest, LogsTheClientAddressOnEveryLine) {
    start(open());
    for (const std::string& bytes :
         {std::string("GARBAGE\r\n\r\n"),
          std::string("POST / HTTP/1.1\r\nContent-Length: x\r\n\r\n"), postRequest(kNormal, "null"),
          postRequest("/nowhere", "null")}) {
        RawConnection c(port_, "127.0.0.7");
        c.send(bytes);
        ASSERT_TRUE(c.read()) << bytes;
    }
    EXPECT_NE(logLineWith("POST /nowhere 404").find(" 127.0.0.7 "), std::string::npos);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& l : lines) {
        // time, address, method, path, status...
        std::istringstream fields(l);
        std::string time, address;
        fields >> time >> address;
        EXPECT_EQ(address, "127.0.0.7") << l;
    }
}

TEST_F(HttpTest, BehindATrustedProxyCountsOnlyTheHopItAppended) {
    Options o = open();
    o.rateLimit = 20;  // a burst of 5
    o.trustForwardedFor = true;
    start(o);
    struct Case {
        const char* what;
        std::function<std::string(int)> headers;  // for request i
        const char* from;
    };
    const std::vector<Case> cases = {
        {"a forged first line, the proxy's line after it",
         [](int i) {
             return "X-Forwarded-For: 10.0.0." + std::to_string(i) +
                    "\r\nX-Forwarded-For: 198.51.100.7\r\n";
         },
         "127.0.0.1"},
        {"forged entries before the proxy's in one line",
         [](int i) {
             return "X-Forwarded-For: 10.1.0." + std::to_string(i) + ", 198.51.100.8\r\n";
         },
         "127.0.0.1"},
        {"a last entry that is no address: the proxy's peer counts",
         [](int i) { return "X-Forwarded-For: 203.0.113.1, x" + std::to_string(i) + "\r\n"; },
         "127.0.0.9"},
    };
    for (const Case& c : cases) {
        int served = 0;
        for (int i = 0; i < 10; ++i) {
            RawConnection conn(port_, c.from);
            conn.send(postRequest(kNormal, "null", c.headers(i)));
            const auto a = conn.read();
            ASSERT_TRUE(a) << c.what;
            served += a->status == 200;
        }
        EXPECT_LE(served, 6) << c.what;  // one bucket, whatever the client wrote
        EXPECT_GE(served, 5) << c.what;
    }
    EXPECT_NE(logLineWith(" 198.51.100.7 POST /Vardelune_normal.php 200"), "");
    // Every player behind the proxy has a bucket of their own.
    int served = 0;
    for (int i = 0; i < 10; ++i) {
        RawConnection conn(port_);
        conn.send(
            postRequest(kNormal, "null", "X-Forwarded-For: 192.0.2." + std::to_string(i) + "\r\n"));
        const auto a = conn.read();
        served += a && a->status == 200;
    }
    EXPECT_EQ(served, 10);
}

// The value of header `name` in an answer's head, "" when it has none.
std::string headerOf(const rankd_test::RawAnswer& a, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    const size_t at = a.head.find(key);
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size();
    return a.head.substr(from, a.head.find("\r\n", from) - from);
}

std::string preflight(const std::string& origin, const std::string& method = "POST") {
    return "OPTIONS /Vardelune_normal.php HTTP/1.1\r\nHost: rankd\r\nOrigin: " + origin +
           "\r\nAccess-Control-Request-Method: " + method + "\r\n\r\n";
}

TEST_F(HttpTest, AnswersPreflightsOfAllowedOriginsOnly) {
    Options o = open();
    o.allowOrigins = {"https://play.example.org", "http://127.0.0.1:8000"};
    start(o);
    struct Case {
        std::string what, request;
        int status;
        std::string allowOrigin;
    };
    const std::vector<Case> cases = {
        {"an allowed origin", preflight("https://play.example.org"), 204,
         "https://play.example.org"},
        {"the second allowed origin", preflight("http://127.0.0.1:8000"), 204,
         "http://127.0.0.1:8000"},
        {"another origin", preflight("https://evil.example.org"), 403, ""},
        {"an allowed origin's look-alike", preflight("https://play.example.org.evil.test"), 403,
         ""},
        {"another port", preflight("http://127.0.0.1:8001"), 403, ""},
        {"the null origin", preflight("null"), 403, ""},
        // Refused, and allowed to read the refusal.
        {"an allowed origin asking for PUT", preflight("https://play.example.org", "PUT"), 403,
         "https://play.example.org"},
    };
    for (const Case& c : cases) {
        RawConnection conn(port_);
        ASSERT_TRUE(conn.send(c.request)) << c.what;
        const auto a = conn.read();
        ASSERT_TRUE(a) << c.what;
        EXPECT_EQ(a->status, c.status) << c.what;
        EXPECT_EQ(headerOf(*a, "Access-Control-Allow-Origin"), c.allowOrigin) << c.what;
        EXPECT_EQ(headerOf(*a, "Vary"), "Origin") << c.what;
        if (c.status == 204) {
            EXPECT_EQ(headerOf(*a, "Access-Control-Allow-Methods"), "POST") << c.what;
            EXPECT_EQ(headerOf(*a, "Content-Length"), "") << c.what;
            EXPECT_EQ(a->body, "") << c.what;
        }
    }
    EXPECT_EQ(players(1), 0);
}

TEST_F(HttpTest, LetsAllowedOriginsReadEveryAnswerAndStoresNothingForOthers) {
    Options o = open();
    o.allowOrigins = {"https://play.example.org"};
    o.submitLimit = 4;  // a burst of 5
    start(o);
    auto post = [&](const std::string& body, const std::string& headers) {
        RawConnection conn(port_);
        conn.send(postRequest(kNormal, body, headers));
        return conn.read();
    };
    const std::string allowed = "Origin: https://play.example.org\r\n";
    auto a = post("recieve=a-A-30-", allowed);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(headerOf(*a, "Access-Control-Allow-Origin"), "https://play.example.org");
    EXPECT_EQ(a->body, "vardelune-rankd&&&&&1/1||ZZ^A^30||");
    // Another page's submission: its player could not read the answer, so it is not stored.
    a = post("recieve=b-B-20-", "Origin: https://evil.example.org\r\n");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 403);
    EXPECT_EQ(headerOf(*a, "Access-Control-Allow-Origin"), "");
    EXPECT_EQ(players(1), 1);
    // The service's own page (the Origin names the Host), and clients that send no Origin.
    a = post("recieve=c-C-10-", "Origin: http://rankd\r\n");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(headerOf(*a, "Access-Control-Allow-Origin"), "");
    a = post("null", "");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(players(1), 2);
    // A refusal is readable too, so the page can tell it from a lost connection.
    int limited = 0;
    for (int i = 0; i < 8 && !limited; ++i) {
        a = post("recieve=d" + std::to_string(i) + "-D-5-", allowed);
        ASSERT_TRUE(a);
        if (a->status == 429) {
            ++limited;
            EXPECT_EQ(headerOf(*a, "Access-Control-Allow-Origin"), "https://play.example.org");
        }
    }
    EXPECT_EQ(limited, 1);
}

TEST_F(HttpTest, SendsNoCorsHeadersWithoutAllowedOrigins) {
    start(open());
    RawConnection conn(port_);
    conn.send(preflight("https://play.example.org") +
              postRequest(kNormal, "recieve=a-A-30-", "Origin: https://play.example.org\r\n"));
    const auto pre = conn.read();
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->status, 405);
    EXPECT_EQ(headerOf(*pre, "Allow"), "POST");
    const auto a = conn.read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);  // as before: the flag turns the origin checks on
    EXPECT_EQ(a->head.find("Access-Control"), std::string::npos);
    EXPECT_EQ(a->head.find("Vary"), std::string::npos);
}

TEST(HttpParser, ReadsOneRequestAndLeavesTheNext) {
    const std::string two = rankd_test::postRequest("/a", "null") + "GET /b HTTP/1.1\r\n\r\n";
    const rankd::ParseResult r = rankd::parseRequest(two, 4096);
    ASSERT_EQ(r.kind, rankd::ParseResult::Kind::Complete) << r.problem;
    EXPECT_EQ(r.request.path, "/a");
    EXPECT_EQ(r.request.body, "null");
    EXPECT_EQ(two.substr(r.consumed), "GET /b HTTP/1.1\r\n\r\n");
    // Every cut of a request short of its end asks for more.
    for (size_t cut = 0; cut < r.consumed; ++cut)
        EXPECT_EQ(rankd::parseRequest(two.substr(0, cut), 4096).kind,
                  rankd::ParseResult::Kind::NeedMore)
            << cut;
}

}  // namespace
