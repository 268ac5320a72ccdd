// The ranking protocol as the game speaks it: requests per mode, the submission text, the
// reading of answers (the sample board, the own rank, the quest marks) and the faults mended
// on the way (separators in names, the 19-byte cut, answers without "&&&&&", hostile input).

#include "challenge/RankingProtocol.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/Utf8.h"

namespace {

using namespace ranking;

// Steps from one sequence to the next. A length of 0 means no whole sequence starts at i, and
// returning there also keeps the loop from standing still. An empty string counts as valid.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = engine::utf8SequenceLength(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Takes a string rather than a char so that characters of several bytes can be repeated; an n of 0
// or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Hero records as they go over the wire: eight fields joined by "/", the hero's id first and the
// level sixth.
const std::string kKim = "1_1/45/12/48/500/1/0/1";
const std::string kLee = "2_1/54/5/34/500/1/0/1";

TEST(RankingRequest, PostsEachModeToItsScriptUnderTheBaseAddress) {
    // Modes 0 and 5 lie just outside the range 1 to 4. They have no script, and their URL must
    // then be empty instead of the bare base address.
    const std::vector<std::pair<int, std::string>> scripts = {{1, "Vardelune_normal.php"},
                                                              {2, "Vardelune_speed.php"},
                                                              {3, "Vardelune_heavy.php"},
                                                              {4, "Vardelune_hard.php"},
                                                              {0, ""},
                                                              {5, ""}};
    for (const auto& [mode, script] : scripts) {
        EXPECT_EQ(scriptForMode(mode), script) << mode;
        EXPECT_EQ(requestUrl("http://127.0.0.1:8080", mode),
                  script.empty() ? "" : "http://127.0.0.1:8080/" + script)
            << mode;
    }
    // Slashes at the end of the base, one or several, collapse into the single one before the
    // script name.
    EXPECT_EQ(requestUrl("https://rank.test/v1/", 2), "https://rank.test/v1/Vardelune_speed.php");
    EXPECT_EQ(requestUrl("http://h//", 4), "http://h/Vardelune_hard.php");
    // Without a base there is no URL, even for a mode that has a script.
    EXPECT_EQ(requestUrl("", 1), "");
}

TEST(RankingRequest, SendsNullToViewAndTheTextUnencodedToSubmit) {
    // Only the exact text "view" asks for a look at the board; the match minds case, so "View"
    // below counts as a submission.
    EXPECT_EQ(requestBody("view"), "null");
    EXPECT_FALSE(isSubmission("view"));
    EXPECT_EQ(requestBody("12_3_4_5-Kim-1240-"), "recieve=12_3_4_5-Kim-1240-");
    // Nothing is percent-encoded: the blank, "&", "=" and "%" reach the body as they stand, after
    // the key spelt "recieve".
    EXPECT_EQ(requestBody("a b&c=%"), "recieve=a b&c=%");
    EXPECT_TRUE(isSubmission("View"));
}

TEST(RankingSubmission, JoinsIdNameScoreAndHeroes) {
    EXPECT_EQ(submissionText("12_3_4_5", "Kim", 1240, {kKim, kLee}),
              "12_3_4_5-Kim-1240-1_1/45/12/48/500/1/0/1-2_1/54/5/34/500/1/0/1");
    // The "-" after the score stays even when no hero follows, while a last hero gets none after
    // it.
    EXPECT_EQ(submissionText("12_3_4_5", "Kim", 1240, {}), "12_3_4_5-Kim-1240-");
    EXPECT_EQ(submissionText("12_3_4_5", "Kim", 1240, {kKim}),
              "12_3_4_5-Kim-1240-1_1/45/12/48/500/1/0/1");
    // The same text in parts, each "-" kept at the end of the part before it, so joining the parts
    // gives submissionText's result.
    EXPECT_EQ(submissionPieces("12_3_4_5", "Kim", 1240, {kKim, kLee}),
              (std::vector<std::string>{"12_3_4_5-", "Kim-", "1240-", kKim + "-", kLee}));
    // A score below zero would put a "-" into the grammar.
    EXPECT_EQ(submissionText("1", "Kim", -5, {}), "1-Kim-0-");
}

TEST(RankingSubmission, ReplacesSeparatorsInTheNameByLookAlikes) {
    struct Case {
        std::string name, sent;
    };
    // Separators become their full-width forms of three bytes each; control characters and broken
    // bytes become "?". The limit counts characters, not bytes, so 20 times "김" is cut to 18,
    // which is 54 bytes. Some literals are split in two because a hex escape would otherwise
    // swallow a following "b" or "2" as another digit.
    const std::vector<Case> cases = {
        {"Kim-Lee", "Kim\xEF\xBC\x8DLee"},
        {"a^b",
         "a\xEF\xBC\xBE"
         "b"},
        {"x||y", "x\xEF\xBD\x9C\xEF\xBD\x9Cy"},
        {"&&&&&", repeat("\xEF\xBC\x86", 5)},
        {"1/2",
         "1\xEF\xBC\x8F"
         "2"},
        {"김철수", "김철수"},
        {"tab\there", "tab?here"},
        {"bad\xFFutf", "bad?utf"},
        {std::string(25, 'n'), std::string(18, 'n')},  // the name entry's 18 characters
        {repeat("김", 20), repeat("김", 18)},
    };
    for (const Case& c : cases) {
        const std::string text = submissionText("1_2_3_4", c.name, 10, {kKim});
        const std::vector<std::string> pieces = splitSubmission(text);
        // Id, name, score and one hero make four pieces; a "-" left in the name would add a fifth
        // and shift the score and the hero.
        ASSERT_EQ(pieces.size(), 4u) << c.name;
        EXPECT_EQ(pieces[1], c.sent) << c.name;  // the my-ranking box shows it the same way
        EXPECT_EQ(pieces[2], "10");
        EXPECT_EQ(pieces[3], kKim);
    }
    // The id and damaged hero records cannot break the grammar either.
    const std::vector<std::string> pieces =
        splitSubmission(submissionText("1-2", "K", 1, {"1_1/-5/x^y|z&w/1/1/1/1"}));
    // The "-" in the id "1-2" and the one in the hero's "-5" would each add a piece, so a count of
    // four shows that both were replaced.
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[3].find_first_of("-^|&"), std::string::npos);
    // Unlike in a name, "/" has to survive in a hero record, where it parts the fields.
    EXPECT_NE(pieces[3].find('/'), std::string::npos);
}

TEST(RankingSubmission, DropsInvisibleCharactersFromTheName) {
    struct Case {
        std::string name, sent;
    };
    const std::vector<Case> cases = {
        {"Kim\u202Enoob", "Kimnoob"},                   // right-to-left override
        {"\u2066a\u2069\u200Eb\u200F", "ab"},           // isolates and marks
        {"z\u200Bw\u200D\uFEFF\u00AD", "zw"},           // zero-width, byte order mark, soft hyphen
        {"c\u0085\U000E0041\u3164d", "cd"},             // C1 control, tag, Hangul filler
        {"\u202E\u200B", "?"},                          // nothing else: still a name
        {"\uAE40-\uCCA0", "\uAE40\xEF\xBC\x8D\uCCA0"},  // the separators as before
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitSubmission(submissionText("1_2_3_4", c.name, 10, {kKim}))[1], c.sent)
            << c.name;
}

TEST(RankingSubmission, SplitsAsTheMyRankingBoxReadsIt) {
    // The closing "-" yields no empty fourth piece, so a submission without heroes has exactly
    // three.
    EXPECT_EQ(splitSubmission("12_3_4_5-Kim-1240-"),
              (std::vector<std::string>{"12_3_4_5", "Kim", "1240"}));
    EXPECT_EQ(splitSubmission("12_3_4_5-Kim-1240-" + kKim + "-" + kLee),
              (std::vector<std::string>{"12_3_4_5", "Kim", "1240", kKim, kLee}));
}

TEST(RankingAnswer, ReadsTheSampleBoardOfTwoRows) {
    // The own result runs from the marker to the first "||", and each row ends with another "||".
    // Within a row "^" parts country, name, score and heroes.
    const std::string body = "x&&&&&12/340||KR^Kim^1500^1_1/45/12/48/500/3/0/1||US^Bob^900||";
    EXPECT_EQ(classify(true, 200, body), Reply::Answer);
    const Answer a = parseAnswer(body);
    EXPECT_EQ(a.ownResult, "12/340");
    EXPECT_EQ(a.ownRank, 12);
    EXPECT_TRUE(marksTopRankQuest(a));
    ASSERT_EQ(a.rows.size(), 2u);

    const Row kim = parseRow(a.rows[0]);
    // The row's country comes out in lower case, and flagPicture lowers its argument by itself as
    // well, so either spelling finds the same picture.
    EXPECT_EQ(kim.country, "kr");
    EXPECT_EQ(flagPicture("KR"), "kr-hd.png");
    EXPECT_EQ(kim.name, "Kim");
    EXPECT_EQ(kim.score, "1500");
    ASSERT_EQ(kim.heroes.size(), 1u);
    EXPECT_EQ(kim.heroes[0].heroId, "1_1");
    EXPECT_EQ(kim.heroes[0].level, "3");
    EXPECT_EQ(facePicture(kim.heroes[0]), "challenge_face_1_1-hd.png");

    const Row bob = parseRow(a.rows[1]);
    EXPECT_EQ(bob.name, "Bob");
    EXPECT_EQ(bob.score, "900");
    // Bob's row stops after the score, which is a valid row with no heroes.
    EXPECT_TRUE(bob.heroes.empty());
}

TEST(RankingAnswer, ShowsAnEmptyBoardWithoutRows) {
    // A row counts only once its "||" has arrived: "last" has none and is dropped. A missing or
    // empty own result still makes an answer.
    for (const std::string body : {"x&&&&&12/340", "x&&&&&own||last", "x&&&&&", "&&&&&||"}) {
        EXPECT_EQ(classify(true, 200, body), Reply::Answer) << body;
        EXPECT_TRUE(parseAnswer(body).rows.empty()) << body;
    }
    // Later pieces are ignored.
    EXPECT_EQ(parseAnswer("a&&&&&o||r1||&&&&&o||r2||r3||").rows, std::vector<std::string>{"r1"});
}

TEST(RankingAnswer, TellsWhatEachResponseMeans) {
    struct Case {
        bool succeeded;
        long status;
        std::string body;
        Reply reply;
    };
    // The status is weighed before the body: a 404 keeps loading and a 500 is an error even when
    // the marker is there. With 200 or 201 the marker alone decides.
    const std::vector<Case> cases = {
        {true, 404, "", Reply::KeepLoading},
        {true, 404, "x&&&&&y||", Reply::KeepLoading},
        {false, 0, "", Reply::ConnectionError},            // no network, time-out, too large
        {true, 500, "x&&&&&y||", Reply::ConnectionError},  // an error status
        {true, 302, "", Reply::ConnectionError},           // a captive portal's redirect
        {true, 200, "", Reply::ConnectionError},
        {true, 200, "<html>Sign in to the hotel WiFi</html>", Reply::ConnectionError},
        {true, 200, "x&&&&y", Reply::ConnectionError},  // four is not five
        {true, 200, "x&&&&&y", Reply::Answer},
        {true, 201, "&&&&&", Reply::Answer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify(c.succeeded, c.status, c.body), c.reply) << c.status << " " << c.body;
}

TEST(RankingAnswer, ReadsTheOwnRankAsTheGameAlwaysHas) {
    // A rank needs a "/" after it; without one there is no rank at all, which differs from the 0
    // that text such as "abc/3" gives. Numbers too large for an int stop at its limits instead of
    // wrapping.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"12/340", 12},
        {"  7/9", 7},
        {"+3/4", 3},
        {"-3/9", -3},
        {"abc/3", 0},
        {"12", std::nullopt},
        {"", std::nullopt},
        {"/", 0},
        {"99999999999999999999/1", INT_MAX},
        {"-99999999999999999999/1", INT_MIN},
        {"5x/2/3", 5},
    };
    for (const auto& [own, rank] : cases)
        EXPECT_EQ(ownRankOf(own), rank) << own;
}

TEST(RankingQuests, MarksTheOneTimeQuestOnlyForARealTopFiftyRank) {
    // Ranks 1 to 50 count, both ends included. "abc/9" reads as rank 0 and "12" as no rank, so
    // neither marks the quest.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1/1", true},   {"50/900", true}, {"51/900", false}, {"0/0", false},
        {"-3/9", false}, {"abc/9", false}, {"12", false},     {"view", false},
    };
    for (const auto& [own, marks] : cases)
        EXPECT_EQ(marksTopRankQuest(parseAnswer("x&&&&&" + own + "||")), marks) << own;
    // The daily quest depends on the text sent, not on the rank in the answer.
    EXPECT_TRUE(marksDailyQuest("12_3_4_5-Kim-1240-"));
    EXPECT_FALSE(marksDailyQuest("view"));
}

TEST(RankingRow, CutsNamesAtTheLastWholeCharacterWithin19Bytes) {
    // "김" takes 3 bytes, so "ab" and five of them make 17, and a sixth would end at byte 20. The
    // emoji takes 4: 1 + 4 + 14 gives exactly 19. A name starting with a blank is shown as "***".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Kim", "Kim"},
        {" Kim", "***"},
        {std::string(25, 'a'), std::string(19, 'a')},
        {repeat("김", 7), repeat("김", 6)},                // 21 bytes: 18 shown
        {"ab" + repeat("김", 6), "ab" + repeat("김", 5)},  // 20 bytes: 17 shown
        {"a\xF0\x9F\x98\x80" + std::string(16, 'b'), "a\xF0\x9F\x98\x80" + std::string(14, 'b')},
        {"x\xC3", "x?"},  // a character cut off by the sender
        {"", ""},
    };
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(shownName(name), shown) << name;
        EXPECT_LE(shownName(name).size(), kNameBytes);
        // Fails if the cut ever falls inside a character.
        EXPECT_TRUE(validUtf8(shownName(name))) << name;
    }
}

TEST(RankingRow, KeepsPictureNamesToSafeCharacters) {
    EXPECT_EQ(flagPicture("us"), "us-hd.png");
    // An empty result means there is no picture name to use; a code of nine letters is refused
    // like one with a path or a blank in it.
    EXPECT_EQ(flagPicture(""), "");
    EXPECT_EQ(flagPicture("../../etc/passwd"), "");
    EXPECT_EQ(flagPicture("k r"), "");
    EXPECT_EQ(flagPicture("abcdefghi"), "");
    // A bad country is blanked but the row stays, whereas a hero with a bad id is dropped whole,
    // as is the empty piece between "^^".
    const Row row = parseRow("../x^Kim^5^../../a/1/1/1/1/1/1/1^1_2/1/1/1/1/7/1/1^^x_1/1");
    EXPECT_EQ(row.country, "");
    ASSERT_EQ(row.heroes.size(), 1u);  // only the hero whose id can name a picture
    EXPECT_EQ(row.heroes[0].heroId, "1_2");
    EXPECT_EQ(row.heroes[0].level, "7");
}

TEST(RankingHostile, BoundsEveryAnswerWhateverItHolds) {
    // 20 MB after the marker.
    const std::string huge = "x&&&&&" + std::string(20 * 1024 * 1024, 'y') + "||";
    Answer a = parseAnswer(huge);
    EXPECT_LE(a.ownResult.size(), 64u);
    EXPECT_TRUE(a.rows.empty());

    // A megabyte of row separators.
    a = parseAnswer("x&&&&&own" + repeat("||", 512 * 1024));
    // The first "||" closes the own result and the other 524,287 each end an empty row, so the
    // count must stop exactly at the limit.
    EXPECT_EQ(a.rows.size(), kMaxRows);

    // A row of 10,000 "^", and one of 10,000 heroes.
    Row r = parseRow(std::string(10000, '^'));
    EXPECT_TRUE(r.heroes.empty());
    EXPECT_EQ(r.name, "");
    r = parseRow("KR^Kim^1^" + repeat(kKim + "^", 10000));
    EXPECT_EQ(r.heroes.size(), kMaxHeroes);

    // A single row of a megabyte.
    a = parseAnswer("x&&&&&o||" + std::string(1024 * 1024, 'z') + "||");
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_LE(a.rows[0].size(), 4096u);

    // Bytes that are no UTF-8 in every field come out as valid text.
    const std::string junk = "\xFF\xFE\xC0\xAF\xED\xA0\x80\x80";
    // The junk fills the own result, country, name, score and level, but the hero keeps the id
    // "1_1": a bad id would drop the hero, leaving no level to check.
    a = parseAnswer("x&&&&&" + junk + "/3||" + junk + "^" + junk + "^" + junk + "^1_1/1/1/1/1/" +
                    junk + "||");
    EXPECT_TRUE(validUtf8(a.ownResult));
    ASSERT_EQ(a.rows.size(), 1u);
    r = parseRow(a.rows[0]);
    EXPECT_TRUE(validUtf8(r.name));
    EXPECT_TRUE(validUtf8(r.score));
    ASSERT_EQ(r.heroes.size(), 1u);
    EXPECT_TRUE(validUtf8(r.heroes[0].level));
    EXPECT_LE(r.heroes[0].level.size(), 8u);
}

}  // namespace
