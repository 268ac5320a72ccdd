// The ranking screen against the real vardelune-rankd on loopback: a look at an empty board,
// a submission that shows its own rank and row, the one-time quest only in the top 50, the
// daily quest on every submission, and a name with separators shown the same in the box and
// on the board.

#include "battle/BattleHost.h"
#include "battle/ResultPanel.h"
#include "ranking_screen_fixture.h"
#include "server/rankd_process.h"

namespace {

using namespace challenge_test;
using P = ChallengeRangkProbe;

class ScreenAgainstService : public ScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(service_.start()) << service_.log();
        ScreenTest::SetUp();
        ranking::setServiceUrl(service_.baseUrl());
    }

    // Submits straight to the service, as another player's game would.
    void otherPlayer(int mode, const std::string& id, int score) {
        bool answered = false;
        engine::HttpRequestHandle h = ranking::sendRankingRequest(
            mode, id + "-P" + id + "-" + std::to_string(score) + "-",
            [&answered](const engine::HttpResponse& r) { answered = r.status == 200; });
        driver_->await();
        ASSERT_TRUE(answered) << service_.log();
    }
    std::vector<std::string> boardNames() {
        std::vector<std::string> names;
        ChallengeRangk* s = screen();
        if (!s || !P::board(*s))
            return names;
        for (RankSprite* row : P::board(*s)->getRows())
            names.push_back(text(row, "name"));
        return names;
    }

    rankd_test::TempDir tmp_;
    rankd_test::RankdProcess service_{
        tmp_ / "ranks.sqlite", tmp_ / "rankd.log", {"--rate-limit", "0", "--submit-limit", "0"}};
};

TEST_F(ScreenAgainstService, ViewsSubmitsAndShowsTheOwnRankAndRow) {
    ChallengeRangk* view = openRanking("view");
    ASSERT_NE(P::board(*view), nullptr) << service_.log();
    EXPECT_EQ(P::rowCount(*view), 0);
    EXPECT_EQ(count("messageBox"), 0u);
    engine::Director::getInstance()->popScene();
    driver_->frames(1);

    ChallengeRangk* s = openRanking("12_3_4_5-Kim-1240-" + kKim + "-" + kLee);
    ASSERT_TRUE(P::boxShown(*s)) << service_.log();
    EXPECT_EQ(P::myRank(*s)->getString(), "1/1");
    EXPECT_EQ(P::myName(*s)->getString(), "Kim");
    EXPECT_EQ(P::heroes(*s).size(), 2u);
    EXPECT_EQ(questProgress(kDailyFile, 4), "1");
    EXPECT_EQ(questProgress(kOnceFile, 2), "1");
    ASSERT_EQ(P::rowCount(*s), 1);
    RankSprite* row = P::board(*s)->getRows()[0];
    EXPECT_EQ(text(row, "name"), "Kim");
    EXPECT_EQ(text(row, "score"), "1240");
    EXPECT_EQ(picture(row, "flag"), "default_country-hd.png");  // the service knows no country
    EXPECT_EQ(row->getChildrenCount(), 8u);  // background, 2 faces, 2 levels, flag, name, score
}

TEST_F(ScreenAgainstService, OnlyARankOfFiftyOrBetterMarksTheOneTimeQuest) {
    for (int i = 0; i < 55; ++i)
        otherPlayer(2, std::to_string(i), 1000 + i);
    ASSERT_TRUE(SavePList(kDailyFile, {}));  // a damaged list is started afresh
    ChallengeRangk* low = openRanking("9_9_9_9-Me-500-", 2);
    EXPECT_EQ(P::myRank(*low)->getString(), "56/56");
    EXPECT_NE(questProgress(kOnceFile, 2), "1");
    EXPECT_EQ(questProgress(kDailyFile, 4), "1");
    EXPECT_EQ(P::rowCount(*low), 56);
    EXPECT_EQ(boardNames().back(), "Me");
    engine::Director::getInstance()->popScene();
    driver_->frames(1);

    ChallengeRangk* high = openRanking("9_9_9_9-Me-1049-", 2);
    EXPECT_EQ(P::myRank(*high)->getString(), "7/56");
    EXPECT_EQ(questProgress(kOnceFile, 2), "1");
    EXPECT_EQ(boardNames()[6], "Me");
}

TEST_F(ScreenAgainstService, ANameWithSeparatorsReadsTheSameInTheBoxAndOnTheBoard) {
    ASSERT_TRUE(SavePList(kUserFile, newplayer::user("a-b^c|d", "4_4_4_4")));
    engine::Director::getInstance()->pushScene(nav::battle(0, 3));
    driver_->frames(1);
    // The panel builds the submission from the save files, as after a real battle.
    engine::Scene* panelScene = nav::resultPanel();
    engine::Director::getInstance()->pushScene(panelScene);
    auto* panel = dynamic_cast<ResultPanel*>(panelScene->getChildByName("GameEnd"));
    ASSERT_NE(panel, nullptr);
    auto* battle = dynamic_cast<BattleHost*>(
        engine::Director::getInstance()->getSceneStack().end()[-2]->getChildByName("GameLayer"));
    ASSERT_NE(battle, nullptr);
    panel->challengeEnd({PValue(kKim)}, 5, 0, 0, 0, 3, 0, 0, battle, 100, 5, 5, 5);
    driver_->frames(1);
    driver_->tap(700, 50);
    driver_->await();
    driver_->frames(1);
    ChallengeRangk* s = screen();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(P::boxShown(*s)) << service_.log();
    const std::string shown = P::myName(*s)->getString();
    EXPECT_EQ(shown.find_first_of("-^|&/"), std::string::npos);
    EXPECT_EQ(boardNames(), std::vector<std::string>{shown});
    EXPECT_EQ(P::myScore(*s)->getString(), "205");
}

}  // namespace
