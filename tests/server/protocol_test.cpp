// The service's side of the grammar: which bodies it takes, and the answer it writes.

#include "server/Protocol.h"

#include <gtest/gtest.h>

namespace {

using rankd::parseBody;
using rankd::ParsedBody;

// The match is exact and 0 means no board: a trailing slash, a missing leading slash or a
// lower-case letter each give 0.
TEST(RankdProtocol, MapsTheFourScriptsToTheirModes) {
    EXPECT_EQ(rankd::modeForPath("/Vardelune_normal.php"), 1);
    EXPECT_EQ(rankd::modeForPath("/Vardelune_speed.php"), 2);
    EXPECT_EQ(rankd::modeForPath("/Vardelune_heavy.php"), 3);
    EXPECT_EQ(rankd::modeForPath("/Vardelune_hard.php"), 4);
    EXPECT_EQ(rankd::modeForPath("/Vardelune_normal.php/"), 0);
    EXPECT_EQ(rankd::modeForPath("Vardelune_normal.php"), 0);
    EXPECT_EQ(rankd::modeForPath("/vardelune_normal.php"), 0);
}

TEST(RankdProtocol, ReadsSubmissionsWithAndWithoutHeroes) {
    // A dash separates id, name, score and heroes, so the underscores and slashes inside an id or
    // a hero stay as they are.
    ParsedBody p = parseBody(1,
                             "recieve=12_3_4_5-Kim-1240-1_1/45/12/48/500/1/0/1-"
                             "2_1/54/5/34/500/1/0/1");
    ASSERT_EQ(p.kind, ParsedBody::Kind::Submit) << p.problem;
    EXPECT_EQ(p.submission.userId, "12_3_4_5");
    EXPECT_EQ(p.submission.name, "Kim");
    EXPECT_EQ(p.submission.score, 1240);
    EXPECT_EQ(p.submission.heroes,
              (std::vector<std::string>{"1_1/45/12/48/500/1/0/1", "2_1/54/5/34/500/1/0/1"}));

    // The dash after the score is there even without heroes, and the nothing behind it must read
    // as an empty list, not as one empty hero.
    p = parseBody(4, "recieve=12_3_4_5-Kim-1240-");
    ASSERT_EQ(p.kind, ParsedBody::Kind::Submit) << p.problem;
    EXPECT_TRUE(p.submission.heroes.empty());
    EXPECT_EQ(parseBody(1, "null").kind, ParsedBody::Kind::View);
}

TEST(RankdProtocol, CountsNameLengthInCharactersNotBytes) {
    // Each of these characters takes three bytes in UTF-8, so the name is 54 bytes long but 18
    // characters. A limit counted in bytes would refuse it; one more "a" makes 19 characters and
    // is refused.
    const std::string korean18 = [] {
        std::string s;
        for (int i = 0; i < 18; ++i)
            s += "김";
        return s;
    }();
    EXPECT_EQ(parseBody(1, "recieve=u-" + korean18 + "-1-").kind, ParsedBody::Kind::Submit);
    EXPECT_EQ(parseBody(1, "recieve=u-" + korean18 + "a-1-").kind, ParsedBody::Kind::Invalid);
    // ED A0 80 would decode to U+D800, which UTF-8 does not allow; C0 AF is a two-byte spelling of
    // "/", which would slip a separator past a check that looks for the plain byte.
    EXPECT_EQ(parseBody(1, "recieve=u-\xED\xA0\x80-1-").kind,
              ParsedBody::Kind::Invalid);                                              // surrogate
    EXPECT_EQ(parseBody(1, "recieve=u-\xC0\xAF-1-").kind, ParsedBody::Kind::Invalid);  // overlong
    // A leading blank is the game's to show as "***"; the service keeps it.
    EXPECT_EQ(parseBody(1, "recieve=u- Kim-1-").submission.name, " Kim");
}

TEST(RankdProtocol, WritesTheOwnResultAndTheRows) {
    rankd::Standing own{12, 340};
    std::vector<rankd::BoardRow> rows = {{"KR", "Kim", 1500, "1_1/45/12/48/500/3/0/1"},
                                         {"US", "Bob", 900, ""},
                                         {"??", "x^y", 5, "1-1"}};
    EXPECT_EQ(rankd::answerText(own, rows),
              "vardelune-rankd&&&&&12/340||KR^Kim^1500^1_1/45/12/48/500/3/0/1||US^Bob^900||"
              "ZZ^x\xEF\xBC\xBEy^5||");
    EXPECT_EQ(rankd::answerText(std::nullopt, {}), "vardelune-rankd&&&&&view||");
}

TEST(RankdProtocol, NeverWritesMoreThanOneHundredRows) {
    std::vector<rankd::BoardRow> rows(150, {"KR", "A", 1, ""});
    const std::string text = rankd::answerText(std::nullopt, rows);
    size_t n = 0;
    // Every row starts with its country, and "KR^" occurs nowhere else in the answer, so each hit
    // is one row: 150 go in, 100 come out.
    for (size_t at = text.find("KR^"); at != std::string::npos; at = text.find("KR^", at + 1))
        ++n;
    EXPECT_EQ(n, 100u);
}

}  // namespace
