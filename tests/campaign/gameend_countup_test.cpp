// The reward count-up: its ticks, the save at every step, the flush when a button leaves
// during it, and what the files hold when the run ends in the middle of it.

#include "gameend_fixture.h"

namespace {

using P = GameLayerProbe;

class CountUpTest : public PanelTest {
protected:
    // The first clear of 3_10: stage reward 50, three lives (15), five coin items (100), the
    // map-3 boss reward (1500); two upgrade items and the items left 1, 2, 3.
    void winBossLevel() {
        save(kCompleteFile, complete(2, 9));
        WinArgs a;
        a.map = 3;
        a.level = 10;
        a.coinItems = 5;
        a.upgradeItems = 2;
        a.shoe = 1, a.light = 2, a.ice = 3;
        win(a);
    }
    static constexpr int kAll = kStartCoins + 50 + 15 + 100 + 1500;

    // What a run cut short at this moment leaves behind: the coins credited so far, the boss
    // reward unpaid until it is credited, and everything saved when the panel was built.
    void expectFiles(int credited, const char* bossField) {
        EXPECT_EQ(coins(), credited);
        EXPECT_EQ(field(kBossFile, 2), bossField);
        EXPECT_EQ(gems(), 2);
        EXPECT_EQ(field(kItemFile, 0) + field(kItemFile, 1) + field(kItemFile, 2), "123");
        const PArray stars = load(kCompleteFile);
        ASSERT_EQ(stars.size(), 4u);
        EXPECT_EQ(stars[2].items().size(), 10u);
    }
    static size_t coinSounds() { return count("effect", "coinSound.mp3"); }
};

TEST_F(CountUpTest, EachStepIsCreditedAndSavedOnItsTick) {
    winBossLevel();
    expectFiles(kStartCoins, "1500");
    EXPECT_EQ(text("rewardLabel3"), "100");

    // 0.1 s a tick: the first step comes one second after the panel.
    driver_->frames(59);
    EXPECT_EQ(panel_->getTickCounter(), 9);
    expectFiles(kStartCoins, "1500");
    driver_->frames(1);
    EXPECT_EQ(panel_->getTickCounter(), 10);
    expectFiles(kStartCoins + 50, "1500");
    EXPECT_EQ(text("rewardLabel1"), "0");
    EXPECT_EQ(text("coinTotalLabel"), "1050");
    EXPECT_EQ(coinSounds(), 1u);

    untilTick(20);
    expectFiles(kStartCoins + 65, "1500");
    EXPECT_EQ(text("rewardLabel2"), "0");

    untilTick(29);
    EXPECT_EQ(text("rewardLabel3"), "100");
    untilTick(30);
    expectFiles(kStartCoins + 165, "1500");
    EXPECT_EQ(text("rewardLabel3"), "0");

    untilTick(GameEnd::kBossRewardTick);
    expectFiles(kAll, "0");
    EXPECT_EQ(panel_->getTickCounter(), 0);
    EXPECT_EQ(coinSounds(), 4u);
    EXPECT_EQ(text("coinTotalLabel"), std::to_string(kAll));

    driver_->frames(120);
    EXPECT_EQ(coins(), kAll);
}

TEST_F(CountUpTest, AStageRewardOfZeroSkipsStepOneWithoutSound) {
    WinArgs a;
    a.stageReward = 0;
    a.lives = 2;
    a.coinItems = 1;
    win(a);
    untilTick(10);
    EXPECT_EQ(coins(), kStartCoins);
    EXPECT_EQ(coinSounds(), 0u);
    untilTick(20);
    EXPECT_EQ(coins(), kStartCoins + 10);
    EXPECT_EQ(coinSounds(), 1u);
    untilTick(30);
    EXPECT_EQ(coins(), kStartCoins + 30);
    untilTick(GameEnd::kBossRewardTick);
    EXPECT_EQ(coins(), kStartCoins + 30);
    EXPECT_EQ(coinSounds(), 2u);
}

TEST_F(CountUpTest, LeavingAtTick25CreditsTheRestOnce) {
    struct Case {
        const char* how;  // a button's node name, or "back"
        const char* top;  // the screen on top afterwards
    };
    const Case cases[] = {
        {"mainBtn", "MenuLayer"},
        {"replayBtn", "GameLayer"},
        {"nextBtn", "GameLayer"},
        {"back", "MenuLayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SetUp();
        openBattle();
        P::dailyQuest2(*battle_) = 3;
        P::dailyQuest3(*battle_) = 1;
        P::dailyQuest5(*battle_) = 7;
        winBossLevel();
        untilTick(25);
        expectFiles(kStartCoins + 65, "1500");

        // The button and the back key in the same frame: one exit, one flush, one quest update.
        if (std::string(c.how) == "back") {
            driver_->back();
        } else {
            const engine::Vec2 p = node(c.how)->getPosition() + engine::Vec2(20, 20);
            driver_->down(p.x, p.y);
            driver_->up(p.x, p.y);
        }
        driver_->back();
        driver_->frames(2);
        EXPECT_EQ(topClass(), c.top);
        expectFiles(kAll, "0");
        EXPECT_EQ(coinSounds(), 2u);  // the flush credits without sound
        const PArray daily = load(kDailyFile);
        ASSERT_EQ(daily.size(), 6u);
        EXPECT_EQ(daily[2].items()[0].asString(), "3");
        EXPECT_EQ(daily[3].items()[0].asString(), "1");
        EXPECT_EQ(daily[5].items()[0].asString(), "7");

        driver_->frames(300);
        EXPECT_EQ(coins(), kAll);
    }
}

TEST_F(CountUpTest, LeavingBeforeTheFirstTickStillCreditsEverything) {
    winBossLevel();
    driver_->frames(2);
    ASSERT_EQ(panel_->getTickCounter(), 0);
    press("replayBtn");
    driver_->frames(2);
    expectFiles(kAll, "0");
}

TEST_F(CountUpTest, ARunEndedMidCountUpLosesNothingAndTheBossRewardIsPaidLater) {
    winBossLevel();
    untilTick(25);
    // The run ends here: no button, no flush.
    engine::Director::getInstance()->popScene();
    driver_->frames(2);
    expectFiles(kStartCoins + 65, "1500");

    // Winning the boss level again pays the reward that was never credited, once.
    WinArgs a;
    a.map = 3;
    a.level = 10;
    a.lives = 1;
    win(a);
    EXPECT_EQ(picture("bossPicture"), "boss_3-hd.png");
    untilTick(GameEnd::kBossRewardTick);
    EXPECT_EQ(coins(), kStartCoins + 65 + 50 + 5 + 1500);
    EXPECT_EQ(field(kBossFile, 2), "0");
    EXPECT_EQ(load(kCompleteFile)[2].items()[9].asString(), "3");

    press("replayBtn");
    driver_->frames(2);
    win(a);
    EXPECT_EQ(node("bossPicture"), nullptr);
}

}  // namespace
