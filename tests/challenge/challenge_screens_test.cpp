// The mode select and the ranking screen against a stand-in service: the layout, the request
// per mode, the board of the sample answer, the my-ranking box after a submission, the quest
// marks, the back key with the box open, scrolling to the last row, try and its advert counter,
// and every hostile answer leaving a usable screen.

#include "battle/GameLayer.h"
#include "campaign/GameEnd.h"
#include "challenge/challengeModeSelect.h"
#include "engine/render/LabelFit.h"
#include "ranking_screen_fixture.h"

// Reads the map and level of an opened battle, for the check that try starts map 0 with the mode
// as its level. It stands outside the unnamed namespace, because a type declared in there would be
// a different one from a GameLayerProbe named in a header.
struct GameLayerProbe {
    static int level(GameLayer& g) { return g.levelNo; }
    static int map(GameLayer& g) { return g.mapNo; }
};

namespace {

using namespace challenge_test;
using P = ChallengeRangkProbe;

// The rows of the board, rank 1 first.
std::vector<RankSprite*> rows(ChallengeRangk* s) {
    // A missing screen or a board not yet made gives an empty list, so a test's size check fails
    // with a message and no null pointer is followed.
    Rank_Board* board = s ? P::board(*s) : nullptr;
    return board ? board->getRows() : std::vector<RankSprite*>{};
}

// Collects the pictures of all direct children with this name, in child order. A row can hold
// several children named "face", so comparing the whole list also proves that none is missing or
// extra. No match gives an empty list, and children that are not sprites are passed over.
std::vector<std::string> childPictures(engine::Node* row, const std::string& name) {
    std::vector<std::string> out;
    for (engine::Node* child : row->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child); s && child->getName() == name)
            out.push_back(s->getPictureName());
    return out;
}

// Does for labels what childPictures does for sprites, for example for the "level" texts that go
// with the faces of a row.
std::vector<std::string> childTexts(engine::Node* row, const std::string& name) {
    std::vector<std::string> out;
    for (engine::Node* child : row->getChildren())
        if (auto* l = dynamic_cast<engine::Label*>(child); l && child->getName() == name)
            out.push_back(l->getString());
    return out;
}

// ---- the mode select ----

using ModeSelect = ScreenTest;

// Checks picture and position by child name, so a swapped picture and a moved button are reported
// apart, each with the name of the child.
TEST_F(ModeSelect, ShowsItsButtonsWhereTheyBelongAndStopsTheMusic) {
    open(nav::challengeSelect());
    ASSERT_EQ(topClass(), "challengeModeSelect");
    auto* select = driver_->find<challengeModeSelect>();
    const struct {
        const char* name;
        const char* picture;
        engine::Vec2 at;
    } places[] = {
        {"background", "challenge_mode_bg_ad-hd.png", {0, 0}},
        {"mainBtn", "shop_main_btn-hd.png", {824, 578}},
        {"mode1", "challenge_mode1-hd.png", {136, 266}},
        {"mode2", "challenge_mode2-hd.png", {500, 266}},
        {"mode3", "challenge_mode3-hd.png", {136, 10}},
        {"mode4", "challenge_mode4-hd.png", {500, 10}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(picture(select, p.name), p.picture) << p.name;
        EXPECT_EQ(select->getChildByName(p.name)->getPosition(), p.at) << p.name;
    }
    // At least one stop is asked for, not exactly one, so a repeated stop does not fail the test.
    EXPECT_GE(count("musicStop"), 1u);
}

// Each tap lies inside its button but away from the others. Mode 2 stands at (500, 266) and is
// tapped at (830, 500), near its far corner, while mode 1 is tapped only 14 units in from its own
// corner.
TEST_F(ModeSelect, EachModeOpensItsBoardAndOnlyTheFirstClicks) {
    const struct {
        int mode;
        engine::Vec2 tap;
        const char* script;
        size_t clicks;
    } cases[] = {
        {1, {150, 280}, "/Vardelune_normal.php", 1},
        {2, {830, 500}, "/Vardelune_speed.php", 0},
        {3, {300, 100}, "/Vardelune_heavy.php", 0},
        {4, {600, 200}, "/Vardelune_hard.php", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A fresh start for each mode: the checks below read the first request and compare exact
        // counts, which would fail if calls of the mode before were still in the log.
        start();
        open(nav::challengeSelect());
        driver_->tap(c.tap.x, c.tap.y);
        ASSERT_EQ(topClass(), "ChallengeRangk");
        const auto sent = engine::PlatformLog::find("http");
        // Must hold before sent[0] is read. The request is already logged here, straight after the
        // tap and before any waiting, so these checks do not depend on the answer.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].name, server_.url(c.script));
        // A plain look at the board sends the body "null"; a submission sends "recieve=" and its
        // text.
        EXPECT_EQ(sentBodies(), std::vector<std::string>{"null"});
        EXPECT_EQ(count("effect", "btnClick.mp3"), c.clicks);
        EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
        // The rows exist only once the answer has come in, so the board is checked after the wait
        // and one more frame.
        driver_->await();
        driver_->frames(1);
        EXPECT_EQ(P::rowCount(*screen()), 2);
        EXPECT_FALSE(P::boxShown(*screen()));  // a look at the board has no own result
    }
}

// Both ways out must behave alike: one click sound, the main menu on top after a frame, and no
// request sent to the ranking service on the way.
TEST_F(ModeSelect, TheMainButtonAndTheBackKeyGoToTheMainMenu) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "main button");
        start();
        open(nav::challengeSelect());
        if (key)
            driver_->back();
        else
            driver_->tap(880, 600);
        driver_->frames(1);
        EXPECT_EQ(topClass(), "MenuLayer");
        EXPECT_EQ(count("effect", "btnClick.mp3"), 1u);
        EXPECT_TRUE(sentBodies().empty());
    }
}

// ---- the board ----

using Ranking = ScreenTest;

// Reads the sample answer down to single children of a row. The two rows stand at y 412 and 332,
// so a row takes 80 units, the same step the scroll limit is worked out from.
TEST_F(Ranking, TheSampleAnswerGivesTwoRowsAndTheTopFiftyQuest) {
    ChallengeRangk* s = openRanking("view");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sentBodies(), std::vector<std::string>{"null"});
    EXPECT_FALSE(P::loading(*s));
    EXPECT_FALSE(P::loadingLabel(*s));
    // The count and the list are both asserted before board[0] and board[1] are used, since a
    // short list would make the indexing below undefined.
    ASSERT_EQ(P::rowCount(*s), 2);
    const std::vector<RankSprite*> board = rows(s);
    ASSERT_EQ(board.size(), 2u);

    RankSprite* kim = board[0];
    EXPECT_EQ(kim->getPosition(), engine::Vec2(0, 412));
    EXPECT_EQ(picture(kim, "background"), "rank1_bg-hd.png");
    EXPECT_EQ(text(kim, "name"), "Kim");
    EXPECT_EQ(text(kim, "score"), "1500");
    EXPECT_EQ(picture(kim, "flag"), "kr-hd.png");
    EXPECT_EQ(childPictures(kim, "face"), std::vector<std::string>{"challenge_face_1_1-hd.png"});
    EXPECT_EQ(kim->getChildByName("face")->getPosition(), engine::Vec2(770, 20));
    EXPECT_EQ(childTexts(kim, "level"), std::vector<std::string>{"Lv.3"});
    EXPECT_EQ(text(kim, "rank"), "<none>");  // the medal shows ranks 1 to 3

    RankSprite* bob = board[1];
    EXPECT_EQ(bob->getPosition(), engine::Vec2(0, 332));
    EXPECT_EQ(picture(bob, "background"), "rank2_bg-hd.png");
    EXPECT_EQ(text(bob, "name"), "Bob");
    EXPECT_EQ(text(bob, "score"), "900");
    // Bob's row carries no heroes, so it has no face child at all, not an empty or hidden one.
    EXPECT_TRUE(childPictures(bob, "face").empty());

    // 12/340: rank 12 is in the top 50. A look at the board submits nothing.
    EXPECT_EQ(questProgress(kOnceFile, 2), "1");
    // The daily mark belongs to a submission, the top 50 mark to the own rank in the answer. A
    // view can therefore set the second without the first.
    EXPECT_NE(questProgress(kDailyFile, 4), "1");
    EXPECT_FALSE(P::boxShown(*s));
    EXPECT_FALSE(P::myRank(*s)->isVisible());
    // The label gets the own result even though it stays hidden with the box; its text and its
    // visibility are separate things to keep right.
    EXPECT_EQ(P::myRank(*s)->getString(), "12/340");
    EXPECT_EQ(count("music", "Intro.mp3"), 1u);
    EXPECT_EQ(count("messageBox"), 0u);
}

// One answer with eight rows covers the picture of each rank, the name rules and the flag rules.
// Index 3 has the leading blank, 4 the long name, 5 the Korean one, 6 the wide one and 7 the
// country that is not a code.
TEST_F(Ranking, RowsShowTheirRankFlagAndNameWithinTheirRoom) {
    const std::string wide(19, 'W');
    const std::string korean = "김철수김철수김철수";  // 27 bytes: 6 whole syllables fit 19
    // Fields within a row are split by "^" as country, name, score, and rows by "||". The order in
    // the answer is the order on the board; the ranks are counted from it, not read from it.
    answerWith(http_test::answer(200, "x&&&&&view||KR^A^3||JP^B^2||US^C^1||ZZ^ Blank^1||de^" +
                                          std::string(25, 'n') + "^1||KR^" + korean + "^1||KR^" +
                                          wide + "^1||../x^D^1||"));
    ChallengeRangk* s = openRanking("view");
    const std::vector<RankSprite*> board = rows(s);
    ASSERT_EQ(board.size(), 8u);
    const char* backgrounds[] = {"rank1_bg-hd.png", "rank2_bg-hd.png", "rank3_bg-hd.png",
                                 "rank_bg-hd.png"};
    // Ranks 1 to 3 have their own background and all later rows share the fourth, so index 3 to 7
    // are clamped to 3.
    for (size_t i = 0; i < board.size(); ++i)
        EXPECT_EQ(picture(board[i], "background"), backgrounds[std::min<size_t>(i, 3)]) << i;
    // From rank 4 on the number is written as text, one more than the index: board[7] shows "8".
    EXPECT_EQ(text(board[3], "rank"), "4");
    EXPECT_EQ(text(board[7], "rank"), "8");
    EXPECT_EQ(text(board[3], "name"), "***");                        // a leading blank
    EXPECT_EQ(text(board[4], "name"), std::string(19, 'n'));         // 25 bytes cut to 19
    EXPECT_EQ(text(board[5], "name"), "김철수김철수");               // never inside a character
    // The country becomes part of a picture name, "de" giving "de-hd.png", so what the service
    // sends there must be checked before it is used.
    EXPECT_EQ(picture(board[4], "flag"), "de-hd.png");               // lower-cased
    EXPECT_EQ(picture(board[3], "flag"), "default_country-hd.png");  // no such flag
    EXPECT_EQ(picture(board[7], "flag"), "default_country-hd.png");  // not a country code
    // A name of 19 wide letters is fitted into its room and never reaches the flag.
    for (RankSprite* row : board) {
        auto* name = dynamic_cast<engine::Label*>(row->getChildByName("name"));
        ASSERT_NE(name, nullptr);
        // The box is measured in the row's own space: the name must lie between x 150 and 330, a
        // room of 180 units, whatever its letters.
        const engine::Rect box = name->getBoundingBox();
        EXPECT_LE(box.maxX(), 330.f) << name->getString();
        EXPECT_GE(box.minX(), 150.f) << name->getString();
    }
}

// The own result may end the answer, be followed by an empty row, or be missing with only more "&"
// after the marker. All three are proper answers: a board is made with no rows, loading ends and
// no error is shown.
TEST_F(Ranking, AnAnswerWithoutRowsShowsAnEmptyBoard) {
    for (const char* body : {"x&&&&&12/340", "x&&&&&12/340||", "x&&&&&&&&&&"}) {
        SCOPED_TRACE(body);
        start();
        answerWith(http_test::answer(200, body));
        ChallengeRangk* s = openRanking("view");
        ASSERT_NE(P::board(*s), nullptr);
        EXPECT_EQ(P::rowCount(*s), 0);
        EXPECT_FALSE(P::loading(*s));
        EXPECT_EQ(count("messageBox"), 0u);
    }
}

// ---- a submission and the my-ranking box ----

TEST_F(Ranking, ASubmissionShowsTheOwnResultWithUpToFiveFaces) {
    // Six heroes, one more than the box shows, so that the last round of the loop tests the cut to
    // five.
    const std::vector<std::string> squad = {kKim,
                                            kLee,
                                            "3_1/22/10/64/500/1/0/1",
                                            "1_2/80/12/90/900/9/0/1",
                                            "2_2/99/5/99/900/7/0/1",
                                            "3_2/60/10/70/900/2/0/1"};
    // The expected x of each face, indexed by the number of heroes sent. Neighbours stand 150
    // apart around a middle of about 404: three give 254, 404, 554 and two give 330, 480. The
    // entry for six equals the one for five, as the sixth hero gets no face.
    const std::vector<std::vector<float>> positions = {{},
                                                       {404},
                                                       {330, 480},
                                                       {254, 404, 554},
                                                       {180, 330, 480, 630},
                                                       {104, 254, 404, 554, 704},
                                                       {104, 254, 404, 554, 704}};
    for (size_t heroes = 0; heroes <= squad.size(); ++heroes) {
        SCOPED_TRACE(heroes);
        start();
        answerWith(http_test::answer(200, boardAnswer(3, "2/340")));
        // The fields are joined by "-": player id, name, score, then the heroes. With no heroes
        // the text ends in "-", and that must not produce an empty face.
        std::string text = "12_3_4_5-Kim-1240-";
        for (size_t i = 0; i < heroes; ++i)
            text += squad[i] + (i + 1 < heroes ? "-" : "");
        ChallengeRangk* s = openRanking(text);
        // The text goes out unchanged after "recieve=", with all six heroes in it; the limit of
        // five applies to what the box shows. The key is matched exactly as spelled here.
        EXPECT_EQ(sentBodies(), std::vector<std::string>{"recieve=" + text});
        EXPECT_EQ(questProgress(kDailyFile, 4), "1");
        EXPECT_EQ(questProgress(kOnceFile, 2), "1");
        ASSERT_TRUE(P::boxShown(*s));
        EXPECT_TRUE(P::closeButton(*s)->isVisible());
        EXPECT_EQ(P::myName(*s)->getString(), "Kim");
        EXPECT_EQ(P::myName(*s)->getPosition(), engine::Vec2(670, 454));
        EXPECT_EQ(P::myScore(*s)->getString(), "1240");
        EXPECT_EQ(P::myRank(*s)->getString(), "2/340");
        EXPECT_TRUE(P::myRank(*s)->isVisible());
        std::vector<float> xs;
        for (FaceSprite* face : P::heroes(*s)) {
            EXPECT_TRUE(face->isVisible());
            EXPECT_EQ(face->getPositionY(), 220.f);
            xs.push_back(face->getPositionX());
        }
        // Comparing the whole list also checks the number of faces, so a missing face fails here
        // as surely as a misplaced one.
        EXPECT_EQ(xs, positions[heroes]);
        if (heroes > 0) {
            // The first face keeps the full hero text it was made from, not just the parts it
            // draws.
            EXPECT_EQ(P::heroes(*s)[0]->returnData(), kKim);
        }
    }
}

// The same key has two meanings, decided by the box: the first press closes it and brings the
// board back, the second leaves the screen.
TEST_F(Ranking, TheBackKeyWithTheBoxOpenOnlyClosesTheBox) {
    ChallengeRangk* s = openRanking("12_3_4_5-Kim-1240-" + kKim);
    ASSERT_TRUE(P::boxShown(*s));
    EXPECT_FALSE(P::board(*s)->isVisible());  // under the box
    // Main and try lie under the box: they do nothing while it is open.
    driver_->tap(320, 40);
    driver_->tap(520, 40);
    EXPECT_EQ(topClass(), "ChallengeRangk");
    driver_->back();
    driver_->frames(1);
    EXPECT_EQ(topClass(), "ChallengeRangk");
    EXPECT_FALSE(P::boxShown(*s));
    // The name and the faces are checked apart from the box, since each has its own visibility and
    // could be left standing over the board.
    EXPECT_FALSE(P::myName(*s)->isVisible());
    EXPECT_FALSE(P::heroes(*s)[0]->isVisible());
    EXPECT_TRUE(P::board(*s)->isVisible());
    driver_->back();
    driver_->frames(1);
    EXPECT_EQ(topClass(), "challengeModeSelect");
}

TEST_F(Ranking, TheCloseButtonClosesTheBox) {
    ChallengeRangk* s = openRanking("12_3_4_5-Kim-1240-");
    ASSERT_TRUE(P::boxShown(*s));
    EXPECT_TRUE(P::heroes(*s).empty());
    // Taken just before the tap, so that clicks made while the screen was opening do not count.
    const size_t clicks = count("effect", "btnClick.mp3");
    driver_->tap(450, 170);
    EXPECT_FALSE(P::boxShown(*s));
    EXPECT_EQ(count("effect", "btnClick.mp3"), clicks + 1);
    EXPECT_EQ(topClass(), "ChallengeRangk");
}

// Fifty itself still counts. "0/0" is better than fifty as a bare number but is no rank, and
// "view" holds no number at all, so both leave the mark unset.
TEST_F(Ranking, TheTopFiftyQuestNeedsARealRankOfFiftyOrBetter) {
    const struct {
        const char* own;
        const char* marked;
    } cases[] = {{"50/340", "1"}, {"51/340", "0"}, {"0/0", "0"}, {"view", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        start();
        // Puts the file into a known state: no progress, but the last value of the second entry
        // already at 1. Marking the quest must change the progress and leave that claim as it is.
        ASSERT_TRUE(
            SavePList(kOnceFile, {PValue::array({"0", "0", "0"}), PValue::array({"0", "0", "1"}),
                                  PValue::array({"0", "0", "0"}), PValue::array({"0", "0", "0"}),
                                  PValue::array({"0", "0", "0"})}));
        answerWith(http_test::answer(200, boardAnswer(1, c.own)));
        openRanking("12_3_4_5-Kim-1240-");
        EXPECT_EQ(questProgress(kOnceFile, 2), c.marked);
        EXPECT_EQ(LoadPList(kOnceFile)[1].items()[2].asString(), "1");  // a claim stays
    }
}

// ---- scrolling ----

TEST_F(Ranking, TheScrollLimitBringsTheLastRowIntoTheListBand) {
    // With the first row at 412 and 80 per row, the fourth stands at 172 and needs no scrolling.
    // The fifth stands at 412 - 320 = 92 and needs 48 to reach 140; the hundredth at 412 - 7920 =
    // -7508 and needs 7648.
    const struct { int rows, limit; } cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 48}, {100, 7648}};
    for (const auto& c : cases) {
        EXPECT_EQ(ChallengeRangk::scrollLimit(c.rows), c.limit) << c.rows;
        // At the limit the last row stands on the bottom of the band (y 140), or the board
        // needs no scrolling at all.
        const float lastRowY = Rank_Board::kFirstRowY - Rank_Board::kRowGap * float(c.rows - 1);
        // Short boards have a limit of 0 and their last row stands above 140, so the equation
        // holds only for boards that scroll.
        if (c.limit > 0) {
            EXPECT_EQ(lastRowY + float(c.limit), 140.f) << c.rows;
        }
    }

    answerWith(http_test::answer(200, boardAnswer(100)));
    ChallengeRangk* s = openRanking("view");
    Rank_Board* board = P::board(*s);
    ASSERT_EQ(P::rowCount(*s), 100);
    // Asks for the rows anew at each call and looks at the name child only. A row outside the band
    // keeps its node and place but hides its texts.
    auto nameShown = [&](size_t row) { return rows(s)[row]->getChildByName("name")->isVisible(); };
    EXPECT_TRUE(nameShown(0));
    EXPECT_FALSE(nameShown(99));
    // Drags up past the end stop at the limit: the last row is in the band, its texts shown.
    for (int i = 0; i < 40; ++i)
        drag({480, 150}, {480, 450});
    // Forty drags of 300 units ask for 12000, well beyond 7648, so an exact match proves the stop
    // and not merely a long scroll. The board moves up, towards larger y, to show later rows.
    EXPECT_EQ(board->getPositionY(), float(ChallengeRangk::scrollLimit(100)));
    EXPECT_EQ(board->getPositionX(), 0.f);
    EXPECT_TRUE(nameShown(99));
    EXPECT_FALSE(nameShown(0));
    // A drag that starts outside the band moves nothing, even when it ends inside.
    drag({480, 120}, {480, 300});
    // The first drag starts below the band's bottom at 140, the second too far left at x 50. The
    // start point decides, not where the finger ends.
    drag({50, 300}, {480, 150});
    EXPECT_EQ(board->getPositionY(), float(ChallengeRangk::scrollLimit(100)));
    // Down past the top stops at 0.
    for (int i = 0; i < 40; ++i)
        drag({480, 450}, {480, 150});
    EXPECT_EQ(board->getPositionY(), 0.f);
    EXPECT_TRUE(nameShown(0));
}

// ---- try ----

TEST_F(Ranking, TryStartsTheModesBattleAndCountsTheChallengeAdvert) {
    // Two tries only raise the counter; the third shows the advert and sets it back to 0, so it
    // runs 0, 1, 2, 0.
    const struct {
        int before, after;
        size_t adverts;
    } cases[] = {{0, 1, 0}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        start();
        // The counter is a global that outlives the screens. It is set after start() and before
        // the screen opens, so the case begins with its own value.
        g_nCnt_Fullbanner_Challenge = c.before;
        openRanking("view", 3);
        driver_->tap(560, 50);
        driver_->frames(1);
        ASSERT_EQ(topClass(), "GameLayer");
        auto* battle = driver_->find<GameLayer>();
        // Challenge battles run on map 0, and the mode number given to openRanking, 3 here,
        // becomes the level.
        EXPECT_EQ(GameLayerProbe::map(*battle), 0);
        EXPECT_EQ(GameLayerProbe::level(*battle), 3);
        EXPECT_EQ(g_nCnt_Fullbanner_Challenge, c.after);
        EXPECT_EQ(count("bridge", "show_fullbannerView_Challenge"), c.adverts);
        EXPECT_EQ(count("effect", "btnClick.mp3"), 1u);
        EXPECT_EQ(count("effect", "fire.mp3"), 1u);
        const auto flurry = engine::PlatformLog::find("bridge", "sendFlurryEvent");
        ASSERT_FALSE(flurry.empty());
        // The log may hold earlier events, so the last one is compared; the check before it keeps
        // back() off an empty list.
        EXPECT_EQ(flurry.back().args.front(), "CHALLENGE_MODE_PLAY");
    }
}

TEST_F(Ranking, TheChallengePanelsReplayAndTryShareOneAdvertCounter) {
    // A replay of a challenge battle counts 1, a second 2; the next try shows the advert.
    engine::Director::getInstance()->pushScene(GameLayer::sceneForStage("0_1"));
    driver_->frames(1);
    auto* battle = driver_->find<GameLayer>();
    ASSERT_NE(battle, nullptr);
    // Each round pushes a new panel over the same battle and calls replayGame directly, without a
    // tap. Ending at 2 requires the counter to start at 0, as a start at 1 or 2 would wrap round
    // on the way.
    for (int i = 0; i < 2; ++i) {
        engine::Scene* panel = GameEnd::scene();
        engine::Director::getInstance()->pushScene(panel);
        auto* end = dynamic_cast<GameEnd*>(panel->getChildByName("GameEnd"));
        end->challengeEnd({}, 0, 0, 0, 0, 1, 0, 0, battle, 60, 5, 5, 5);
        driver_->frames(1);
        end->replayGame();
        driver_->frames(1);
    }
    EXPECT_EQ(g_nCnt_Fullbanner_Challenge, 2);
    openRanking("view");
    driver_->tap(560, 50);
    // The try after two replays is the third event, so it shows the advert and resets the counter,
    // just as three tries would.
    EXPECT_EQ(g_nCnt_Fullbanner_Challenge, 0);
    EXPECT_EQ(count("bridge", "show_fullbannerView_Challenge"), 1u);
}

// ---- the challenge panel's ranking button ----

TEST_F(Ranking, TheChallengePanelsRankingButtonSubmitsTheScore) {
    // A "-" in a name would split the submission in the wrong place, and "^" or "|" would break
    // the rows of the board. Each is replaced by its full-width look-alike; the bytes EF BC 8D are
    // U+FF0D, the one for "-".
    const struct {
        const char* name;
        std::string shown;
    } cases[] = {{"Kim", "Kim"}, {"Kim-Lee", "Kim\xEF\xBC\x8DLee"}, {"a^b|c", "a＾b｜c"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // The name comes from the saved user file, so it has to be written before the battle and
        // the panel are opened.
        ASSERT_TRUE(SavePList(kUserFile, newplayer::user(c.name, "12_3_4_5")));
        engine::Director::getInstance()->pushScene(GameLayer::sceneForStage("0_2"));
        driver_->frames(1);
        auto* battle = driver_->find<GameLayer>();
        engine::Scene* panel = GameEnd::scene();
        engine::Director::getInstance()->pushScene(panel);
        auto* end = dynamic_cast<GameEnd*>(panel->getChildByName("GameEnd"));
        end->challengeEnd({PValue(kKim)}, 40, 0, 0, 0, 2, 0, 0, battle, 600, 5, 5, 5);
        driver_->frames(1);
        // Counted while the panel is on top. The tap removes the panel and the battle and adds the
        // ranking screen: two gone and one new leave one fewer.
        const size_t scenes = driver_->stackClasses().size();
        driver_->tap(700, 50);  // the ranking button
        driver_->await();
        driver_->frames(1);
        ASSERT_EQ(topClass(), "ChallengeRangk");
        // The panel and the battle below it left: the ranking screen took their place.
        EXPECT_EQ(driver_->stackClasses().size(), scenes - 1);
        // The replaced name is what goes to the service, and the box below must show that same
        // form, not the one in the user file.
        const std::string text = "12_3_4_5-" + c.shown + "-1240-" + kKim;
        EXPECT_EQ(sentBodies(), std::vector<std::string>{"recieve=" + text});
        EXPECT_EQ(engine::PlatformLog::find("http")[0].name, server_.url("/Vardelune_speed.php"));
        ChallengeRangk* s = screen();
        EXPECT_TRUE(P::submission(*s));
        EXPECT_TRUE(P::boxShown(*s));
        EXPECT_EQ(P::myName(*s)->getString(), c.shown);
        EXPECT_EQ(P::myScore(*s)->getString(), "1240");
    }
}

// ---- hostile answers ----

TEST_F(Ranking, EveryBadAnswerLeavesAUsableScreen) {
    // The three states an answer can end in: an error message and no board, a board with the own
    // result box, or the loading sign left standing without a message.
    enum Outcome { kError, kBoard, kLoading };
    const std::string twentyMegabytes = "x&&&&&1/1||" + std::string(20 * 1024 * 1024, 'r') + "||";
    const struct {
        const char* what;
        http_test::Reply reply;
        Outcome outcome;
        int rows;
    } cases[] = {
        {"empty", http_test::answer(200, ""), kError, 0},
        {"no marker", http_test::answer(200, "<html><body>Log in to the WiFi</body></html>"),
         kError, 0},
        {"20 MB", http_test::answer(200, twentyMegabytes), kError, 0},
        {"a row of 10,000 ^",
         http_test::answer(200, "x&&&&&1/1||" + std::string(10000, '^') + "||"), kBoard, 1},
        {"invalid UTF-8",
         http_test::answer(200, "x&&&&&\xFF/2||K\xC3^\xED\xA0\x80\xFE^\xC0\xAF^1_1/1/1/1/1/\xFF||"),
         kBoard, 1},
        {"10,000 rows", http_test::answer(200, boardAnswer(10000)), kError, 0},
        {"404", http_test::answer(404, "Not Found"), kLoading, 0},
        {"500", http_test::answer(500, "x&&&&&1/1||KR^A^1||"), kError, 0},
        {"garbage status", {"HTTP/1.1 abc\r\n\r\n", false}, kError, 0},
    };
    // Each case opens the screen with a submission, so the box would appear if the answer were
    // accepted; that lets boxShown tell the outcomes apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        answerWith(c.reply);
        ChallengeRangk* s = openRanking("12_3_4_5-Kim-1240-" + kKim);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(count("messageBox", "Internet Connection Error"), c.outcome == kError ? 1u : 0u);
        EXPECT_EQ(P::loading(*s), c.outcome == kLoading);
        EXPECT_EQ(P::loadingLabel(*s), c.outcome == kLoading);
        // The board is made only from an accepted answer and stays null otherwise, which is why
        // the row count is read inside the check for kBoard.
        EXPECT_EQ(P::board(*s) != nullptr, c.outcome == kBoard);
        EXPECT_EQ(P::boxShown(*s), c.outcome == kBoard);
        if (c.outcome == kBoard) {
            EXPECT_EQ(P::rowCount(*s), c.rows);
            // The own result is text from the service shown as it comes, so its length is held to
            // 64 bytes.
            EXPECT_LE(P::myRank(*s)->getString().size(), 64u);
        }
        // The daily mark was made when the score went out, whatever came back.
        EXPECT_EQ(questProgress(kDailyFile, 4), "1");
        // Only a board whose own result reads as a rank of 50 or better marks the top 50.
        EXPECT_EQ(questProgress(kOnceFile, 2) == "1", std::string(c.what) == "a row of 10,000 ^");
        // Still usable: the box closes, and main leaves at once.
        driver_->back();
        // Where a board came, the back key has just closed the box, and it had to: main does
        // nothing while the box is open.
        driver_->tap(320, 40);
        driver_->frames(1);
        EXPECT_EQ(topClass(), "challengeModeSelect");
    }
}

// Leaving by main or by try must both drop the open request. If it lived on, its answer would call
// into a screen that is gone.
TEST_F(Ranking, AStalledServiceNeitherHoldsTheScreenNorReachesItLater) {
    for (bool viaTry : {false, true}) {
        SCOPED_TRACE(viaTry ? "try" : "main");
        start();
        http_test::Reply stall;
        stall.stall = true;
        answerWith(stall);
        open(nav::rankingView(1));
        // Runs frames without waiting for the request, so the screen is caught while it is still
        // loading.
        driver_->frames(30);
        ChallengeRangk* s = screen();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(P::loading(*s));
        driver_->tap(viaTry ? 560 : 320, 40);
        driver_->frames(1);
        EXPECT_EQ(topClass(), viaTry ? "GameLayer" : "challengeModeSelect");
        // The request went with the screen: nothing is left to wait for or to answer.
        EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
        // Gives a late answer its chance to arrive. An error message or a change of the top screen
        // after this would show that the request outlived its screen.
        driver_->await();
        driver_->frames(2);
        EXPECT_EQ(count("messageBox"), 0u);
        EXPECT_EQ(topClass(), viaTry ? "GameLayer" : "challengeModeSelect");
    }
}

}  // namespace
