// The public leaderboard page: every mode's board as HTML on GET / and /board/<mode>, with
// whatever players wrote escaped, a flag per row, and a validator so a browser or proxy asks
// again cheaply.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/BoardPage.h"
#include "server/http_client.h"
#include "server/service_fixture.h"

namespace {

using rankd::Options;
using rankd_test::postRequest;
using rankd_test::RawAnswer;
using rankd_test::RawConnection;

std::string headerOf(const RawAnswer& a, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    const size_t at = a.head.find(key);
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size();
    return a.head.substr(from, a.head.find("\r\n", from) - from);
}

TEST(BoardPage, EscapesEverythingHtmlCouldReadAsMarkup) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    const std::vector<Case> cases = {
        {"Kim", "Kim"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
        {"O'Brien & co", "O&#39;Brien &amp; co"},
        {"&amp;", "&amp;amp;"},
        {"김철수", "김철수"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rankd::htmlEscaped(c.text), c.escaped) << c.text;
}

TEST(BoardPage, ShowsAFlagForEveryCountryCodeAndAGlobeOtherwise) {
    EXPECT_EQ(rankd::flagOf("KR"), "\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7");  // K, R
    EXPECT_EQ(rankd::flagOf("US"), "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8");
    for (const char* other : {"ZZ", "", "K", "kr", "KOR", "<b", "1A"})
        EXPECT_EQ(rankd::flagOf(other), "\xF0\x9F\x8C\x90") << other;
}

TEST(BoardPage, KnowsTheModesByNameAndNumber) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"/", 1},           {"/board/normal", 1}, {"/board/speed", 2}, {"/board/heavy", 3},
        {"/board/hard", 4}, {"/board/3", 3},      {"/board/", 0},      {"/board/easy", 0},
        {"/board/5", 0},    {"/board/0", 0},      {"/boards/1", 0},    {"/board/hard/", 0},
        {"/index.html", 0}, {"/board/Normal", 0},
    };
    for (const auto& [path, mode] : cases)
        EXPECT_EQ(rankd::modeForPagePath(path), mode) << path;
}

class BoardPageTest : public rankd_test::ServiceFixture {
protected:
    void start() {
        Options o;
        o.threads = 4;
        o.rateLimit = 0;
        o.submitLimit = 0;
        o.userSubmitLimit = 0;
        o.countryHeader = "X-Country";
        ServiceFixture::start(o);
    }
    std::optional<RawAnswer> get(const std::string& path, const std::string& headers = "",
                                 const std::string& method = "GET") {
        RawConnection c(port_);
        c.send(method + " " + path + " HTTP/1.1\r\nHost: rankd\r\n" + headers + "\r\n");
        return c.read(std::chrono::seconds(5), method == "HEAD");
    }
    int submit(const std::string& script, const std::string& body,
               const std::string& country = "") {
        RawConnection c(port_);
        c.send(postRequest(script, body, country.empty() ? "" : "X-Country: " + country + "\r\n"));
        const auto a = c.read();
        return a ? a->status : 0;
    }
};

TEST_F(BoardPageTest, ShowsEachModesBoardWithHostileNamesEscaped) {
    start();
    ASSERT_EQ(
        submit("/Vardelune_normal.php", "recieve=a-<script>x(1)-900-1_1/45/12/48/500/7/0/1", "KR"),
        200);
    ASSERT_EQ(submit("/Vardelune_normal.php", "recieve=b-\"><img src=x>-800-", "US"), 200);
    ASSERT_EQ(submit("/Vardelune_normal.php", "recieve=c-O'Neil-700-"), 200);
    // A database filled by other means may hold anything the service would not take.
    store_->submit({1, "e", "</li></ol><script>alert(1)</script>", "<b>", 650, {}}, 1);
    ASSERT_EQ(submit("/Vardelune_speed.php", "recieve=d-Speedy-500-"), 200);
    const auto page = get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(headerOf(*page, "Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(headerOf(*page, "Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);
    const std::string& html = page->body;
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;x(1)"), std::string::npos) << html;
    EXPECT_NE(html.find("&lt;/li&gt;&lt;/ol&gt;&lt;script&gt;alert(1)&lt;/script&gt;"),
              std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("&quot;&gt;&lt;img src=x&gt;"), std::string::npos);
    EXPECT_NE(html.find("O&#39;Neil"), std::string::npos);
    // Best first, with flags, scores and the hero's level; the other mode's player is not here.
    const size_t first = html.find("x(1)"), second = html.find("img src=x"),
                 third = html.find("Neil");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(html.find("\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7"), std::string::npos);  // KR
    EXPECT_NE(html.find(">900<"), std::string::npos);
    EXPECT_NE(html.find("Lv.7"), std::string::npos);
    EXPECT_EQ(html.find("Speedy"), std::string::npos);
    EXPECT_NE(html.find("name=\"viewport\""), std::string::npos);  // readable on a phone
    const auto speed = get("/board/speed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->status, 200);
    EXPECT_NE(speed->body.find("Speedy"), std::string::npos);
    EXPECT_EQ(speed->body.find("Neil"), std::string::npos);
    EXPECT_EQ(get("/board/2")->body, speed->body);
    EXPECT_NE(get("/board/hard")->body.find("No scores yet"), std::string::npos);
    EXPECT_EQ(get("/board/easy")->status, 404);
    const auto head = get("/", "", "HEAD");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(headerOf(*head, "ETag"), headerOf(*page, "ETag"));
}

TEST_F(BoardPageTest, AnswersNotModifiedUntilTheBoardChanges) {
    start();
    ASSERT_EQ(submit("/Vardelune_heavy.php", "recieve=a-Ann-300-"), 200);
    const auto first = get("/board/heavy");
    ASSERT_TRUE(first);
    const std::string etag = headerOf(*first, "ETag");
    ASSERT_FALSE(etag.empty());
    EXPECT_EQ(etag.front(), '"');
    EXPECT_NE(headerOf(*first, "Cache-Control").find("max-age="), std::string::npos);
    for (const std::string& ask : {etag, "W/" + etag, "\"other\", " + etag, std::string("*")}) {
        const auto again = get("/board/heavy", "If-None-Match: " + ask + "\r\n");
        ASSERT_TRUE(again) << ask;
        EXPECT_EQ(again->status, 304) << ask;
        EXPECT_EQ(again->body, "") << ask;
        EXPECT_EQ(headerOf(*again, "Content-Length"), "") << ask;
        EXPECT_EQ(headerOf(*again, "ETag"), etag) << ask;
    }
    EXPECT_EQ(get("/board/heavy", "If-None-Match: \"other\"\r\n")->status, 200);
    // A new best: the old tag no longer matches, and the page shows the row.
    ASSERT_EQ(submit("/Vardelune_heavy.php", "recieve=b-Bea-400-"), 200);
    const auto changed = get("/board/heavy", "If-None-Match: " + etag + "\r\n");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_NE(headerOf(*changed, "ETag"), etag);
    EXPECT_NE(changed->body.find("Bea"), std::string::npos);
    // Other modes keep their tags.
    const auto normal = get("/");
    ASSERT_TRUE(normal);
    EXPECT_EQ(get("/", "If-None-Match: " + headerOf(*normal, "ETag") + "\r\n")->status, 304);
}

}  // namespace
