// The game's ranking client through the engine's HTTP client and libcurl: against the real
// vardelune-rankd on loopback (view, submit, the own rank, the quest marks) and against a test
// server giving hostile answers (empty, no "&&&&&", 20 MB, a row of 10,000 "^", broken UTF-8,
// no answer at all, 404, 500).

#include <gtest/gtest.h>

#include "challenge/RankingProtocol.h"
#include "challenge/RankingService.h"
#include "engine/driver/Driver.h"
#include "engine/http_test_server.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Utf8.h"
#include "server/rankd_process.h"

namespace {

using engine::HttpResponse;

// Hero texts as the game sends them, fields split by "/". The first field is the hero id and the
// sixth the level: 1 here and 3 for kLee, as the parsed rows below confirm.
const std::string kKim = "1_1/45/12/48/500/1/0/1";
const std::string kLee = "2_1/54/5/34/500/3/0/1";

// Walks the text one character at a time. A length of 0 marks a broken sequence and must end the
// walk, as adding 0 would loop for ever. An empty text counts as valid.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = engine::utf8SequenceLength(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// The ranking screen's exchange, without the screen: send, await, read.
struct Exchange {
    // The answer is filled only when the reply is classified as Answer. In all other cases its
    // rows and own result stay empty, so callers may read them without asking first.
    HttpResponse response;
    ranking::Reply reply = ranking::Reply::KeepLoading;
    ranking::Answer answer;
};

// The callback writes to locals by reference, so await() has to finish before they are used and
// before the function returns.
Exchange exchange(engine::Driver& driver, engine::HttpRequest request) {
    Exchange out;
    bool answered = false;
    engine::HttpRequestHandle h =
        engine::HttpClient::getInstance()->post(std::move(request), [&](const HttpResponse& r) {
            out.response = r;
            answered = true;
        });
    driver.await();
    // An EXPECT and not an ASSERT, because an ASSERT returns without a value and this function has
    // to return one.
    EXPECT_TRUE(answered);
    out.reply = ranking::classify(out.response.succeeded, out.response.status, out.response.body);
    // Classifying comes first: a body with a proper board in it is still not parsed when the
    // status was a 500.
    if (out.reply == ranking::Reply::Answer)
        out.answer = ranking::parseAnswer(out.response.body);
    return out;
}

Exchange exchange(engine::Driver& driver, int mode, const std::string& text) {
    return exchange(driver, ranking::rankingRequest(mode, text));
}

class AgainstTheService : public ::testing::Test {
protected:
    void SetUp() override {
        // The service has to be up before its address is asked for. If it does not start, its log
        // is printed and the test body does not run.
        ASSERT_TRUE(service_.start()) << service_.log();
        ranking::setServiceUrl(service_.baseUrl());
        // With no transport set, requests take the real way over the network and not through a
        // replacement.
        engine::HttpClient::getInstance()->setTransport(nullptr);
    }
    // The service address is global state, so it is reset for whatever test runs next.
    void TearDown() override { ranking::setServiceUrl(""); }

    std::string submit(const std::string& id, const std::string& name, int score,
                       const std::vector<std::string>& heroes = {}) {
        return ranking::submissionText(id, name, score, heroes);
    }

    // Declared before service_ on purpose: members are built in this order and service_ needs the
    // directory for its paths. They are destroyed in reverse, so the directory goes last.
    rankd_test::TempDir tmp_;
    // The limits are given as 0 because the top fifty test sends 58 submissions in a row and needs
    // an answer to each.
    rankd_test::RankdProcess service_{
        tmp_ / "ranks.sqlite", tmp_ / "rankd.log", {"--rate-limit", "0", "--submit-limit", "0"}};
    engine::Driver driver_;
};

TEST_F(AgainstTheService, ViewsSubmitsAndFindsTheOwnRow) {
    // The database is new, so the board is empty and a view has no own rank. The submission that
    // follows is then alone on the board and gets "1/1".
    Exchange view = exchange(driver_, 1, "view");
    ASSERT_EQ(view.reply, ranking::Reply::Answer) << view.response.error;
    EXPECT_TRUE(view.answer.rows.empty());
    EXPECT_FALSE(view.answer.ownRank);
    EXPECT_FALSE(ranking::marksTopRankQuest(view.answer));
    EXPECT_FALSE(ranking::marksDailyQuest("view"));

    const std::string text = submit("12_3_4_5", "Kim", 1240, {kKim, kLee});
    Exchange sent = exchange(driver_, 1, text);
    ASSERT_EQ(sent.reply, ranking::Reply::Answer) << sent.response.status;
    EXPECT_EQ(sent.answer.ownResult, "1/1");
    EXPECT_EQ(sent.answer.ownRank, 1);
    EXPECT_TRUE(ranking::marksTopRankQuest(sent.answer));
    EXPECT_TRUE(ranking::marksDailyQuest(text));
    ASSERT_EQ(sent.answer.rows.size(), 1u);
    const ranking::Row row = ranking::parseRow(sent.answer.rows[0]);
    EXPECT_EQ(row.name, "Kim");
    EXPECT_EQ(row.score, "1240");
    ASSERT_EQ(row.heroes.size(), 2u);
    EXPECT_EQ(row.heroes[0].heroId, "1_1");
    EXPECT_EQ(row.heroes[0].level, "1");
    EXPECT_EQ(row.heroes[1].heroId, "2_1");
    EXPECT_EQ(row.heroes[1].level, "3");
    // The service is told no country here: "ZZ", whose flag no asset has (the default shows).
    EXPECT_EQ(row.country, "zz");

    // Another look at the board finds the row; another mode's board is its own.
    EXPECT_EQ(exchange(driver_, 1, "view").answer.rows.size(), 1u);
    // The row was submitted to mode 1, so mode 4 must still be empty.
    EXPECT_TRUE(exchange(driver_, 4, "view").answer.rows.empty());

    // The call log holds both ends of each exchange.
    const auto calls = engine::PlatformLog::find("http");
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, service_.baseUrl() + "/Vardelune_normal.php");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"send", "POST sendAndLoadData", "null"}));
    EXPECT_EQ(calls[1].args[0], "answer");
    EXPECT_EQ(calls[1].args[2], "200");
}

TEST_F(AgainstTheService, MarksTheOneTimeQuestOnlyInTheTopFifty) {
    // Fills the board with scores 1000 to 1054. A 500 then comes last, 56 of 56, which is outside
    // the top fifty.
    for (int i = 0; i < 55; ++i)
        ASSERT_EQ(exchange(driver_, 2, submit("p" + std::to_string(i), "P", 1000 + i)).reply,
                  ranking::Reply::Answer);
    Exchange low = exchange(driver_, 2, submit("me", "Me", 500));
    EXPECT_EQ(low.answer.ownResult, "56/56");
    EXPECT_FALSE(ranking::marksTopRankQuest(low.answer));
    // A better score replaces the old one and moves the player up: five are higher, and the
    // one who reached 1049 first stays ahead.
    Exchange high = exchange(driver_, 2, submit("me", "Me", 1049));
    EXPECT_EQ(high.answer.ownResult, "7/56");
    EXPECT_TRUE(ranking::marksTopRankQuest(high.answer));
    // A worse one changes nothing.
    Exchange worse = exchange(driver_, 2, submit("me", "Me", 10));
    EXPECT_EQ(worse.answer.ownResult, "7/56");
    // Index 6 is rank 7. The row still holds 1049, so the weaker score was not stored, although
    // the answer to it still reports the standing rank.
    EXPECT_EQ(ranking::parseRow(worse.answer.rows[6]).name, "Me");
    EXPECT_EQ(ranking::parseRow(worse.answer.rows[6]).score, "1049");
}

TEST_F(AgainstTheService, ANameWithSeparatorsKeepsTheBoardWhole) {
    // Holds "-", which splits a submission, "^" and "|", which split the board, "&" from the
    // marker and "/" from the hero fields. Any of them let through would shift the fields and
    // spoil the name, score or hero count checked below.
    const std::string name = "a-b^c|d&e/f";
    const std::string text = submit("9_9_9_9", name, 700, {kKim});
    Exchange sent = exchange(driver_, 3, text);
    ASSERT_EQ(sent.reply, ranking::Reply::Answer);
    ASSERT_EQ(sent.answer.rows.size(), 1u);
    const ranking::Row row = ranking::parseRow(sent.answer.rows[0]);
    // The board name passes through both steps: separators replaced, then cut for showing. The box
    // name further down has only the first.
    EXPECT_EQ(row.name, ranking::shownName(ranking::withoutSeparators(name)));
    EXPECT_EQ(row.score, "700");
    ASSERT_EQ(row.heroes.size(), 1u);
    // The my-ranking box shows the same look-alike name as the board.
    EXPECT_EQ(ranking::splitSubmission(text)[1], ranking::withoutSeparators(name));
}

TEST_F(AgainstTheService, AKoreanNameIsCutAtAWholeCharacter) {
    std::string name;
    for (int i = 0; i < 8; ++i)
        name += "김";
    Exchange sent = exchange(driver_, 1, submit("7_7_7_7", name, 10));
    ASSERT_EQ(sent.answer.rows.size(), 1u);
    const ranking::Row row = ranking::parseRow(sent.answer.rows[0]);
    // Eight syllables of 3 bytes make 24. Names are cut at 19 bytes, which would split the seventh
    // syllable, so six whole ones remain: 18 bytes.
    EXPECT_EQ(row.name, name.substr(0, 18));
    EXPECT_TRUE(validUtf8(row.name));
}

// ---- hostile answers ----

struct Hostile {
    const char* what;
    http_test::Reply reply;
    ranking::Reply expected;
};

http_test::Reply stalled() {
    http_test::Reply r;
    r.stall = true;
    return r;
}

// Runs each answer through the same send, classify and parse steps as the real service, then
// checks limits and valid UTF-8 on whatever came out, also where nothing was parsed.
TEST(RankingClientHostile, EveryBadAnswerEndsInAUsableState) {
    const std::string twentyMegabytes = "x&&&&&1/1||" + std::string(20 * 1024 * 1024, 'r') + "||";
    const std::vector<Hostile> cases = {
        {"empty", http_test::answer(200, ""), ranking::Reply::ConnectionError},
        {"no marker", http_test::answer(200, "<html><body>Log in to the WiFi</body></html>"),
         ranking::Reply::ConnectionError},
        {"20 MB", http_test::answer(200, twentyMegabytes), ranking::Reply::ConnectionError},
        {"row of 10,000 ^", http_test::answer(200, "x&&&&&1/1||" + std::string(10000, '^') + "||"),
         ranking::Reply::Answer},
        {"invalid UTF-8",
         http_test::answer(200, "x&&&&&\xFF/2||K\xC3^\xED\xA0\x80\xFE^\xC0\xAF^1_1/1/1/1/1/\xFF||"),
         ranking::Reply::Answer},
        {"stalled", stalled(), ranking::Reply::ConnectionError},
        {"404", http_test::answer(404, "Not Found"), ranking::Reply::KeepLoading},
        {"500", http_test::answer(500, "x&&&&&1/1||KR^A^1||"), ranking::Reply::ConnectionError},
    };
    engine::Driver driver;
    engine::HttpClient::getInstance()->setTransport(nullptr);
    for (const Hostile& c : cases) {
        // A new server for each case. It holds the case by reference, which is fine as the case
        // outlives the loop body that owns the server.
        http_test::TestServer server([&c](const http_test::Received&) { return c.reply; });
        ranking::setServiceUrl(server.url(""));
        // Built after the address is set, since each case has its own server. It is passed on as a
        // copy, because its size cap is read again below.
        engine::HttpRequest request = ranking::rankingRequest(1, "view");
        request.totalTimeout = std::chrono::milliseconds(700);  // the stalled one gives up soon
        const Exchange e = exchange(driver, request);
        EXPECT_EQ(e.reply, c.expected) << c.what << ": " << e.response.error;
        // Bounded whatever came: the client kept at most its cap, the reader its limits.
        EXPECT_LE(e.response.body.size(), request.maxAnswerBytes) << c.what;
        EXPECT_LE(e.answer.rows.size(), ranking::kMaxRows) << c.what;
        EXPECT_TRUE(validUtf8(e.answer.ownResult)) << c.what;
        for (const std::string& text : e.answer.rows) {
            const ranking::Row row = ranking::parseRow(text);
            // Splitting and cutting can break a character as well as the service can, so the
            // parsed fields are checked and not just the raw rows.
            EXPECT_TRUE(validUtf8(row.name) && validUtf8(row.score)) << c.what;
            EXPECT_LE(row.heroes.size(), ranking::kMaxHeroes) << c.what;
        }
        if (std::string(c.what) == "20 MB") {
            EXPECT_EQ(e.response.error, "answer too large");
            // The client has to hang up once the cap is passed. Had it read everything and then
            // refused it, the server would have sent the full 20 MB.
            EXPECT_LT(server.bytesSent(), twentyMegabytes.size() / 2);
        }
        if (std::string(c.what) == "row of 10,000 ^") {
            ASSERT_EQ(e.answer.rows.size(), 1u);
            // A row of nothing but separators still counts as one row, but its empty fields must
            // not turn into thousands of heroes.
            EXPECT_TRUE(ranking::parseRow(e.answer.rows[0]).heroes.empty());
        }
    }
    // This test has no fixture to clean up after it, so it resets the global address itself.
    ranking::setServiceUrl("");
}

}  // namespace
