// The service over HTTP on loopback, in-process on a SQLite file: the grammar of its answers
// and everything it turns away (oversized, malformed, SQL in every field, wrong method,
// unknown path, a flood from one address).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>

#include <thread>

#include "server/Service.h"
#include "server/rankd_process.h"
#include "server/service_fixture.h"

namespace {

using rankd::Options;

const char* const kNormal = "/Vardelune_normal.php";

// Sends raw bytes and reads the answer until the service closes or two seconds pass.
std::string rawExchange(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return {};
    }
    // The timeout holds for each recv on its own, so a service that keeps the connection open
    // without a word cannot hang the test.
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // The service may close before it has read all the bytes, as with a header that is too long.
    // Without MSG_NOSIGNAL the write could then raise SIGPIPE and end the whole test program.
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Closing only the sending half tells the service that no more bytes follow, so a request cut
    // short comes to an end, while the answer can still be read.
    shutdown(fd, SHUT_WR);
    std::string answer;
    char buf[4096];
    // recv gives 0 when the service closes and -1 on a timeout or a reset; each ends the loop and
    // keeps what has arrived so far.
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;)
        answer.append(buf, static_cast<size_t>(n));
    close(fd);
    return answer;
}

class ServiceTest : public rankd_test::ServiceFixture {
protected:
    void start(Options o = {}) {
        o.threads = 4;
        ServiceFixture::start(o);
        if (HasFatalFailure())
            return;
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_read_timeout(5, 0);
    }
    // Status and body of a POST; status 0 when no answer came.
    std::pair<int, std::string> post(const std::string& path, const std::string& body,
                                     const httplib::Headers& headers = {}) {
        auto r = client_->Post(path.c_str(), headers, body, "text/plain");
        return r ? std::make_pair(r->status, r->body) : std::make_pair(0, std::string());
    }
    int64_t players() {
        int64_t n = 0;
        for (int m = 1; m <= 4; ++m)
            n += store_->playerCount(m);
        return n;
    }
    // The log line is written once the answer has gone out, so it may trail the answer a
    // little: waits (a while) for `count` lines.
    std::vector<std::string> logLines(size_t count) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            lines.clear();
            std::istringstream in(rankd_test::readWhole(tmp_ / "requests.log"));
            for (std::string l; std::getline(in, l);)
                lines.push_back(l);
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return lines;
    }

    std::unique_ptr<httplib::Client> client_;
};

// Zero turns a limit off. All requests of a test come from loopback and would share one allowance,
// so tests with many requests would otherwise run into 429.
Options unlimited() {
    Options o;
    o.rateLimit = 0;
    o.submitLimit = 0;
    return o;
}

TEST_F(ServiceTest, AnswersViewsAndSubmissionsInTheGrammarTheGameReads) {
    start(unlimited());
    EXPECT_EQ(post(kNormal, "null"),
              std::make_pair(200, std::string("vardelune-rankd&&&&&view||")));
    // The first player stands at 1/1. No country header is set, so the country is ZZ, and the two
    // heroes follow the score, joined by "^" instead of the dash they were sent with.
    EXPECT_EQ(
        post(kNormal, "recieve=12_3_4_5-Kim-1240-1_1/45/12/48/500/1/0/1-2_1/54/5/34/500/1/0/1"),
        std::make_pair(200, std::string("vardelune-rankd&&&&&1/1||"
                                        "ZZ^Kim^1240^1_1/45/12/48/500/1/0/1^"
                                        "2_1/54/5/34/500/1/0/1||")));
    // 900 is below 1240, so the own result is 2/2. A row without heroes ends right after its
    // score, with no "^" left over.
    EXPECT_EQ(post(kNormal, "recieve=9_9_9_9-Bob-900-"),
              std::make_pair(200, std::string("vardelune-rankd&&&&&2/2||"
                                              "ZZ^Kim^1240^1_1/45/12/48/500/1/0/1^"
                                              "2_1/54/5/34/500/1/0/1||ZZ^Bob^900||")));
    // Each script is its own board.
    EXPECT_EQ(post("/Vardelune_hard.php", "null").second, "vardelune-rankd&&&&&view||");
}

TEST_F(ServiceTest, AnswersAtMostOneHundredRows) {
    start(unlimited());
    // The entries go straight into the store, which spares 130 requests; only the answer is under
    // test here.
    for (int i = 0; i < 130; ++i)
        store_->submit({2, "p" + std::to_string(i), "P", "ZZ", i, {}}, i);
    const std::string body = post("/Vardelune_speed.php", "null").second;
    size_t rows = 0;
    // Steps over both bars of a hit, so that the second one is not looked at again as the start of
    // another separator.
    for (size_t at = body.find("||"); at != std::string::npos; at = body.find("||", at + 2))
        ++rows;
    EXPECT_EQ(rows, 101u);  // the own result's separator, then one per row
}

TEST_F(ServiceTest, TurnsAwayBadRequestsAndStoresNothing) {
    start(unlimited());
    struct Case {
        const char* what;
        const char* method;
        std::string path;
        std::string body;
        int status;
    };
    // A well-formed hero has eight fields divided by slashes. The cases below build on it, so one
    // "/1" more gives nine.
    const std::string goodHero = "1_1/45/12/48/500/1/0/1";
    // All six heroes are well formed, so only their number can be the reason for the refusal.
    std::string sixHeroes = "recieve=1_1_1_1-Kim-10";
    for (int i = 0; i < 6; ++i)
        sixHeroes += "-" + goodHero;
    // The bad submissions are each wrong in one point, so that a 400 speaks for one rule. "three
    // pieces" lacks only the dash after the score. In "negative score" the minus sign is itself a
    // separator, which leaves the score empty. In "name not UTF-8" the byte C3 announces a second
    // byte that 28 cannot be.
    const std::vector<Case> cases = {
        {"oversized body", "POST", kNormal, "recieve=" + std::string(5000, 'x'), 413},
        {"empty body", "POST", kNormal, "", 400},
        {"neither null nor recieve", "POST", kNormal, "nul", 400},
        {"form-encoded field name", "POST", kNormal, "receive=1_1_1_1-Kim-10-", 400},
        {"nothing after recieve", "POST", kNormal, "recieve=", 400},
        {"three pieces", "POST", kNormal, "recieve=1_1_1_1-Kim-10", 400},
        {"six heroes", "POST", kNormal, sixHeroes, 400},
        {"short hero", "POST", kNormal, "recieve=1_1_1_1-Kim-10-1_1/45/12", 400},
        {"hero of nine fields", "POST", kNormal, "recieve=1_1_1_1-Kim-10-" + goodHero + "/1", 400},
        {"empty hero", "POST", kNormal, "recieve=1_1_1_1-Kim-10-" + goodHero + "-", 400},
        {"score with letters", "POST", kNormal, "recieve=1_1_1_1-Kim-12a-", 400},
        {"negative score", "POST", kNormal, "recieve=1_1_1_1-Kim--5-", 400},
        {"implausible score", "POST", kNormal, "recieve=1_1_1_1-Kim-2000001-", 400},
        {"eleven-digit score", "POST", kNormal, "recieve=1_1_1_1-Kim-12345678901-", 400},
        {"empty name", "POST", kNormal, "recieve=1_1_1_1--10-", 400},
        {"nineteen characters", "POST", kNormal, "recieve=1_1_1_1-" + std::string(19, 'a') + "-10-",
         400},
        {"name with a newline", "POST", kNormal, "recieve=1_1_1_1-Ki\nm-10-", 400},
        {"name not UTF-8", "POST", kNormal, "recieve=1_1_1_1-K\xC3\x28m-10-", 400},
        {"empty user id", "POST", kNormal, "recieve=-Kim-10-", 400},
        {"long user id", "POST", kNormal, "recieve=" + std::string(65, '1') + "-Kim-10-", 400},
        {"GET", "GET", kNormal, "", 405},
        {"PUT", "PUT", kNormal, "null", 405},
        {"DELETE", "DELETE", kNormal, "", 405},
        {"PATCH", "PATCH", kNormal, "null", 405},
        {"unknown script", "POST", "/Vardelune_easy.php", "null", 404},
        {"script with a suffix", "POST", "/Vardelune_normal.phpx", "null", 404},
        {"script in a folder", "POST", "/x/Vardelune_normal.php", "null", 404},
        {"root", "POST", "/", "null", 404},
    };
    for (const Case& c : cases) {
        const std::string m = c.method;
        httplib::Result r = m == "POST"     ? client_->Post(c.path.c_str(), c.body, "text/plain")
                            : m == "PUT"    ? client_->Put(c.path.c_str(), c.body, "text/plain")
                            : m == "PATCH"  ? client_->Patch(c.path.c_str(), c.body, "text/plain")
                            : m == "DELETE" ? client_->Delete(c.path.c_str())
                                            : client_->Get(c.path.c_str());
        // Stops at a request that got no answer at all, because the lines below read through the
        // result.
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what;
        // HTTP asks that a 405 name the methods that are allowed, and the scripts take only POST.
        if (c.status == 405) {
            EXPECT_EQ(r->get_header_value("Allow"), "POST") << c.what;
        }
    }
    // Checked once after all the cases: a single entry stored by any of them, on any board, would
    // show here.
    EXPECT_EQ(players(), 0);
    // Still serving afterwards.
    EXPECT_EQ(post(kNormal, "recieve=1_1_1_1-Kim-10-").first, 200);
}

TEST_F(ServiceTest, TreatsSqlInEveryFieldAsText) {
    start(unlimited());
    const std::string sql = "'; DROP TABLE best_scores; SELECT '";
    // In these requests the grammar or the path turns the SQL away before it can reach the store.
    // The quote breaks the rule for ids, the letters the rule for scores, and so on.
    EXPECT_EQ(post(kNormal, "recieve=1_1'_1_1-Kim-10-").first, 400);        // id
    EXPECT_EQ(post(kNormal, "recieve=1_1_1_1-Kim-10 OR 1=1-").first, 400);  // score
    EXPECT_EQ(post(kNormal, "recieve=1_1_1_1-Kim-10-1_1/45/12/48/500/1/0/1';").first, 400);
    EXPECT_EQ(post(kNormal, "null' OR '1'='1").first, 400);                  // view body
    EXPECT_EQ(post("/Vardelune_normal.php' OR '1'='1", "null").first, 404);  // script
    EXPECT_EQ(post(kNormal, "recieve=1_1_1_1-" + sql + "-10-").first, 400);  // 35 characters
    // 17 characters and no dash, so this one passes as a valid name and does reach the database.
    // It has to come back unchanged, both in the answer and from the store.
    const std::string shortSql = "' OR 1=1; DROP x;";
    const auto [status, body] = post(kNormal, "recieve=1_1_1_1-" + shortSql + "-10-");
    EXPECT_EQ(status, 200);
    EXPECT_NE(body.find("^' OR 1=1; DROP x;^10||"), std::string::npos) << body;
    EXPECT_EQ(store_->find(1, "1_1_1_1")->name, shortSql);
    EXPECT_EQ(players(), 1);
}

TEST_F(ServiceTest, ReplacesSeparatorsAnOldClientLeftInAName) {
    start(unlimited());
    const auto [status, body] = post(kNormal, "recieve=7_7_7_7-a^b|c&d/e-10-");
    EXPECT_EQ(status, 200);
    // The four separators come back as their full-width forms, U+FF3E, U+FF5C, U+FF06 and U+FF0F.
    // The literal is cut into pieces because a letter such as "b" right after \xBE would be read
    // as one more hex digit.
    EXPECT_NE(body.find("^a\xEF\xBC\xBE"
                        "b\xEF\xBD\x9C"
                        "c\xEF\xBC\x86"
                        "d\xEF\xBC\x8F"
                        "e^10||"),
              std::string::npos)
        << body;
}

TEST_F(ServiceTest, DropsInvisibleCharactersThatChangeHowARowReads) {
    start(unlimited());
    struct Case {
        const char* what;
        std::string name;
        std::string stored;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"right-to-left override", "Kim\u202Enoob", "Kimnoob"},
        {"left-to-right and right-to-left marks", "\u200EA\u200Fb", "Ab"},
        {"embeddings and their pop", "\u202A\u202B\u202Cx\u202Dy", "xy"},
        {"isolates", "\u2066a\u2067b\u2068c\u2069", "abc"},
        {"Arabic letter mark", "\u061Cz", "z"},
        {"zero-width space, joiners", "a\u200Bb\u200Cc\u200Dd", "abcd"},
        {"byte order mark, word joiner", "\uFEFFw\u2060j", "wj"},
        {"soft hyphen", "so\u00ADft", "soft"},
        {"line and paragraph separators", "l\u2028p\u2029", "lp"},
        {"a C1 control", "c\u0085one", "cone"},
        {"a tag character", "t\U000E0041ag", "tag"},
        {"Hangul filler", "\u3164h", "h"},
        {"Korean stays", "\uAE40\uCCA0\uC218", "\uAE40\uCCA0\uC218"},
        {"only invisible", "\u202E\u200B\u2066", ""},
    };
    int user = 0;
    for (const Case& c : cases) {
        const std::string id = "b" + std::to_string(user++);
        const auto [status, body] = post(kNormal, "recieve=" + id + "-" + c.name + "-10-");
        if (c.stored.empty()) {
            EXPECT_EQ(status, 400) << c.what;
            EXPECT_FALSE(store_->find(1, id)) << c.what;
            continue;
        }
        ASSERT_EQ(status, 200) << c.what;
        ASSERT_TRUE(store_->find(1, id)) << c.what;
        EXPECT_EQ(store_->find(1, id)->name, c.stored) << c.what;
    }
    // A row stored before (or by another service on a shared database) is shown without them.
    store_->submit({2, "old", "Kim\u202Enoob\u200B", "ZZ", 10, {}}, 1);
    EXPECT_EQ(post("/Vardelune_speed.php", "null").second,
              "vardelune-rankd&&&&&view||ZZ^Kimnoob^10||");
}

TEST_F(ServiceTest, ABoardKeptBetweenViewsShowsEveryWriteAtOnce) {
    start(unlimited());
    EXPECT_EQ(post("/Vardelune_heavy.php", "null").second, "vardelune-rankd&&&&&view||");
    EXPECT_EQ(post("/Vardelune_heavy.php", "null").second, "vardelune-rankd&&&&&view||");
    // Written past the service, as another service on the same file would.
    rankd::openStore(tmp_ / "ranks.sqlite", 1)->submit({3, "o", "Other", "ZZ", 50, {}}, 1);
    EXPECT_EQ(post("/Vardelune_heavy.php", "null").second,
              "vardelune-rankd&&&&&view||ZZ^Other^50||");
    // Through the service: the answer and the next view show it.
    EXPECT_EQ(post("/Vardelune_heavy.php", "recieve=m-Mine-70-").second,
              "vardelune-rankd&&&&&1/2||ZZ^Mine^70||ZZ^Other^50||");
    EXPECT_EQ(post("/Vardelune_heavy.php", "null").second,
              "vardelune-rankd&&&&&view||ZZ^Mine^70||ZZ^Other^50||");
}

TEST_F(ServiceTest, TurnsAwayAFloodFromOneAddress) {
    Options o;
    o.rateLimit = 60;  // a burst of 15, then one a second
    o.submitLimit = 0;
    // With the header trusted, one client on loopback can play several addresses.
    o.trustForwardedFor = true;
    start(o);
    int served = 0, refused = 0;
    const httplib::Headers flooder = {{"X-Forwarded-For", "203.0.113.9"}};
    for (int i = 0; i < 40; ++i) {
        const int status = post(kNormal, "null", flooder).first;
        served += status == 200;
        refused += status == 429;
    }
    // The burst of 15 is served at once. The upper bound leaves room for the one a second that is
    // allowed again while the loop runs, so it holds for up to five seconds.
    EXPECT_GE(served, 15);
    EXPECT_LE(served, 20);
    // Every request is answered with either 200 or 429; a lost connection would count as status 0
    // and break the sum.
    EXPECT_EQ(served + refused, 40);
    // Another player is served all the while, and the health check is never limited.
    EXPECT_EQ(post(kNormal, "null", {{"X-Forwarded-For", "198.51.100.1"}}).first, 200);
    EXPECT_EQ(client_->Get("/healthz")->status, 200);
}

TEST_F(ServiceTest, ForwardedAddressesCountOnlyWhenTrusted) {
    // The header is not trusted unless told so, and this test leaves it at that. Ten requests name
    // ten addresses; if they counted, each would have its own burst and all ten would be served.
    // At 20 a minute the next one after the burst comes after three seconds, hence the bound of 6.
    Options o;
    o.rateLimit = 20;  // a burst of 5
    o.submitLimit = 0;
    start(o);
    int served = 0;
    for (int i = 0; i < 10; ++i)
        served +=
            post(kNormal, "null", {{"X-Forwarded-For", "10.0.0." + std::to_string(i)}}).first ==
            200;
    EXPECT_LE(served, 6);  // one address (loopback), whatever the header claims
}

TEST_F(ServiceTest, LimitsSubmissionsPerAddress) {
    Options o;
    o.rateLimit = 0;
    o.submitLimit = 4;  // a burst of 5
    start(o);
    int served = 0;
    // Each submission has another user id, so it is the address that runs out, not a player.
    for (int i = 0; i < 8; ++i)
        served += post(kNormal, "recieve=u" + std::to_string(i) + "-Kim-10-").first == 200;
    EXPECT_GE(served, 5);
    EXPECT_LE(served, 6);
    // The submissions have used up their own allowance, which views do not draw on.
    EXPECT_EQ(post(kNormal, "null").first, 200);  // views go on
}

TEST_F(ServiceTest, LimitsSubmissionsPerUserIdFromAnyAddress) {
    Options o;
    o.rateLimit = 0;
    o.submitLimit = 0;
    o.userSubmitLimit = 4;  // a burst of 5
    o.trustForwardedFor = true;
    start(o);
    int served = 0;
    for (int i = 0; i < 8; ++i) {
        // One player, a new address each time (a phone moving between networks).
        const httplib::Headers from = {{"X-Forwarded-For", "192.0.2." + std::to_string(i)}};
        auto r = client_->Post(kNormal, from, "recieve=same-Kim-" + std::to_string(10 + i) + "-",
                               "text/plain");
        ASSERT_TRUE(r);
        if (r->status == 200) {
            ++served;
            continue;
        }
        EXPECT_EQ(r->status, 429);
        EXPECT_EQ(r->body, "busy, try again\n");
        EXPECT_EQ(r->get_header_value("Retry-After"), "60");
    }
    EXPECT_GE(served, 5);
    EXPECT_LE(served, 6);
    // Other players are not held back by it.
    EXPECT_EQ(post(kNormal, "recieve=other-Bob-5-").first, 200);
    const std::string log = rankd_test::readWhole(tmp_ / "requests.log");
    EXPECT_NE(log.find("submission rate-limited by user id user=same"), std::string::npos) << log;
}

TEST_F(ServiceTest, TakesTheCountryFromTheProxyHeaderWhenTold) {
    Options o = unlimited();
    o.countryHeader = "X-Country";
    start(o);
    // Two letters are taken and put in upper case. Three letters, a digit among them or no header
    // at all give ZZ, and the submission is stored all the same.
    post(kNormal, "recieve=a-A-1-", {{"X-Country", "kr"}});
    post(kNormal, "recieve=b-B-1-", {{"X-Country", "KOR"}});
    post(kNormal, "recieve=c-C-1-", {{"X-Country", "k1"}});
    post(kNormal, "recieve=d-D-1-");
    EXPECT_EQ(store_->find(1, "a")->country, "KR");
    EXPECT_EQ(store_->find(1, "b")->country, "ZZ");
    EXPECT_EQ(store_->find(1, "c")->country, "ZZ");
    EXPECT_EQ(store_->find(1, "d")->country, "ZZ");
}

TEST_F(ServiceTest, WritesOneLogLinePerRequestWithoutPlayerNames) {
    start(unlimited());
    post(kNormal, "null");
    post(kNormal, "recieve=1_2_3_4-SecretName-77-");
    post(kNormal, "garbage");
    client_->Get(kNormal);
    post("/nowhere", "null");
    post(kNormal, std::string(5000, 'x'));
    // Six requests, six lines: those turned away with 400, 404, 405 and 413 are logged as well.
    const auto lines = logLines(6);
    ASSERT_EQ(lines.size(), 6u);
    // A line is written when its answer has gone, so two quick requests served by two threads
    // may log in either order: look for each line wherever it is.
    auto logged = [&lines](std::initializer_list<const char*> parts) {
        // All the parts have to stand in the same line; found in different lines they would prove
        // nothing.
        return std::any_of(lines.begin(), lines.end(), [&parts](const std::string& l) {
            return std::all_of(parts.begin(), parts.end(),
                               [&l](const char* p) { return l.find(p) != std::string::npos; });
        });
    };
    EXPECT_TRUE(logged({" 127.0.0.1 POST /Vardelune_normal.php 200 ", "view mode=1"}));
    // The user id is written to the log, the name is not: the loop at the end looks for it in
    // every line.
    EXPECT_TRUE(logged({"submit mode=1 user=1_2_3_4 score=77 rank=1/1"}));
    EXPECT_TRUE(logged({"POST /Vardelune_normal.php 400 "}));
    EXPECT_TRUE(logged({"GET /Vardelune_normal.php 405"}));
    EXPECT_TRUE(logged({"POST /nowhere 404"}));
    EXPECT_TRUE(logged({" 413 "}));
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("SecretName"), std::string::npos) << l;
}

TEST_F(ServiceTest, SurvivesMalformedHttp) {
    start(unlimited());
    // The length in the second one is about 10^20, more than 64 bits can hold. The last one is
    // given its size of 6, since a string made from the bare literal would end at the first zero
    // byte.
    const std::vector<std::string> garbage = {
        "GARBAGE\r\n\r\n",
        "POST /Vardelune_normal.php HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
        "POST /Vardelune_normal.php HTTP/1.1\r\nHost: x\r\nX: " + std::string(20000, 'a') +
            "\r\n\r\n",
        "POST /" + std::string(10000, 'a') + " HTTP/1.1\r\n\r\n",
        std::string("\0\0\0\0\xff\xfe", 6),
    };
    for (const std::string& g : garbage) {
        // Goes through a plain socket because the HTTP client would not send requests as broken as
        // these.
        const std::string answer = rawExchange(port_, g);
        // Closing without a word is accepted too, but if the service answers, it has to be with a
        // 4xx.
        if (!answer.empty()) {
            EXPECT_EQ(answer.substr(0, 10), "HTTP/1.1 4") << answer.substr(0, 60);
        }
    }
    // The service lives in this process, so a crash would have ended the test already; this shows
    // that it still answers as well.
    EXPECT_EQ(post(kNormal, "null").first, 200);
    EXPECT_EQ(players(), 0);
}

}  // namespace
