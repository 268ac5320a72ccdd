// The tutorial battle: the battle's set-up with its differences, the inn chosen through the
// pointer, the three targets shot by aiming, the end screen, retry, the back key and Korean.

#include <filesystem>

#include "app/Navigation.h"
#include "battle/TutorialLayer.h"
#include "bridge/Bridge.h"
#include "data/SaveFiles.h"
#include "data/SoldierFile.h"
#include "gamelayer_fixture.h"
#include "support/gestures.h"

namespace {

// The tutorial's last target stands above and behind the cannon: the finger goes to the top.
constexpr int kLeaningBack = 636;

// Drives a real TutorialLayer through simulated touches. The helpers build on each other:
// toFirstTarget passes the inn, clearTarget shoots one target down, and toEndScreen joins them. An
// ASSERT inside a helper returns from that helper only, so the calling test carries on after the
// failure.
class TutorialTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        setShellLanguage("");
        ASSERT_TRUE(SavePList(kUserFile, newplayer::user("Kim", "1_2_3_4")));
        ASSERT_TRUE(SavePList(kSoldierFile, newplayer::soldiers()));
        // The tests read these back as 5 shoes, no light and 2 ice.
        ASSERT_TRUE(SavePList(kItemFile, {"5", "0", "2", "0", "0"}));
        ASSERT_TRUE(SavePList(kOptionFile, newplayer::options()));
        // Cleared last, so that calls() does not count what the set-up itself logged.
        engine::PlatformLog::clear();
    }
    void TearDown() override {
        // The language code is global and outlives the fixture, so a test that chose Korean must
        // not pass it on to the next one.
        setShellLanguage("");
        BattleTest::TearDown();
    }

    // Runs one frame after the push so that the new scene is the running one before its layer is
    // looked up by name. The same pointer goes into battle_, which lets the battle fixture's
    // helpers work on the tutorial. The result is null if the layer is not found.
    TutorialLayer* openTutorial() {
        engine::Director::getInstance()->pushScene(nav::tutorial());
        driver_->frames(1);
        tutorial_ = dynamic_cast<TutorialLayer*>(
            engine::Director::getInstance()->getRunningScene()->getChildByName("TutorialLayer"));
        battle_ = tutorial_;
        return tutorial_;
    }
    // Dereferences without a check, so openTutorial must have succeeded first.
    TutorialLayer& t() { return *tutorial_; }

    static size_t calls(const std::string& kind, const std::string& name = "") {
        return engine::PlatformLog::find(kind, name).size();
    }
    engine::Vec2 pointerAt() { return t().getPointer()->getPosition(); }
    // Down and up on the pointer.
    void tapPointer() {
        const engine::Vec2 p = pointerAt();
        driver_->tap(p.x, p.y);
    }
    // Picks the soldier under the pointer: down on the pointer, the figure dragged onto the
    // field, up.
    void pickWithPointer() { dragTo(*driver_, pointerAt(), {600, 300}); }
    // Through the inn to the first target: three soldiers and the start.
    void toFirstTarget() {
        // Each pick moves the pointer on to the next face and the third moves it to the start
        // button, so the same call serves three times and the closing tap starts the battle.
        toInn();
        for (int i = 0; i < 3; ++i)
            pickWithPointer();
        tapPointer();
        // The frame limit turns a step that never comes into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 600 && t().getStep() != TutorialLayer::kStepFirstTarget; ++i)
            driver_->frames(1);
        ASSERT_EQ(t().getStep(), TutorialLayer::kStepFirstTarget);
    }
    // Waits for the hero to be seated and for the cannon's seat list to be filled, since
    // shootTarget reads the first entry of that list.
    void untilSeated() {
        for (int i = 0; i < 2000 && !(P::heroSeated(b()) && !P::cannonSeat(b()).empty()); ++i)
            driver_->frames(1);
        ASSERT_TRUE(P::heroSeated(b()));
    }
    // Aims at the target as a player would: the finger goes down on the pointer and moves to
    // the height that aims the cannon, stays down for the hold, and lifts.
    void shootTarget() {
        untilSeated();
        // Computes the finger position from the seated hero and the living targets. The result is
        // optional, and no shot is fired when no aim is found.
        const auto aim = aimAt(*P::cannonSeat(b())[0], P::enemies(b()), kLeaningBack);
        ASSERT_TRUE(aim.has_value());
        // The press has to begin on the pointer, because the tutorial ignores one that starts
        // beside it; the finger may then move away to aim.
        holdAndFire(*driver_, pointerAt(), *aim);
        driver_->frames(1);
    }
    // Shoots until the step moves on (a miss is shot again).
    void clearTarget() {
        // Remembers the step and allows up to six shots for it to change. A hit changes the step
        // only after the target has fallen, so each shot is followed by two waits: one for the
        // outcome and one for the fall.
        const int stepBefore = t().getStep();
        for (int shot = 0; shot < 6 && t().getStep() == stepBefore; ++shot) {
            shootTarget();
            // The next hero taking the seat ends this wait early: the shot is over, and if the
            // target still lives the outer loop fires again.
            for (int i = 0; i < 600 && t().getStep() == stepBefore && !P::heroSeated(b()); ++i)
                driver_->frames(1);
            // The list is tested for being empty before its first entry is read, since the target
            // may be gone by the next frame.
            for (int i = 0; i < 300 && t().getStep() == stepBefore && !P::enemies(b()).empty() &&
                            P::enemies(b())[0]->getState() == "die";
                 ++i)
                driver_->frames(1);
        }
        ASSERT_NE(t().getStep(), stepBefore);
    }
    void toEndScreen() {
        toFirstTarget();
        for (int target = 0; target < 3; ++target)
            clearTarget();
        ASSERT_EQ(t().getStep(), TutorialLayer::kStepEnd);
    }
    std::string screenshotPath(const std::string& name) {
        const std::string dir = std::string(VARDELUNE_BINARY_DIR) + "/screens";
        // Does nothing when the directory already exists, so every test can call this without
        // caring about order.
        std::filesystem::create_directories(dir);
        return dir + "/" + name + ".png";
    }

    TutorialLayer* tutorial_ = nullptr;
};

TEST_F(TutorialTest, SetsUpLikeTheBattleWithItsOwnBackgroundTitleTimeAndNoStageEnemies) {
    openTutorial();
    ASSERT_NE(tutorial_, nullptr);
    EXPECT_EQ(driver_->stackClasses().back(), "TutorialLayer");
    EXPECT_EQ(g_pGameLayer, nullptr);  // no battle to resume from the background
    ASSERT_EQ(P::backdrop(b())->getChildrenCount(), 2u);
    EXPECT_EQ(static_cast<engine::Sprite*>(P::backdrop(b())->getChildren()[0])->getPictureName(),
              "gameBg4_1-hd.jpg");
    EXPECT_EQ(static_cast<engine::Sprite*>(P::backdrop(b())->getChildren()[1])->getPictureName(),
              "gameBg4_2-hd.jpg");
    EXPECT_TRUE(P::previewEnemies(b()).empty());
    EXPECT_EQ(P::remainingEnemies(b()), 3);
    EXPECT_EQ(calls("music", "bgm1.mp3"), 1u);
    // The title stays 200 frames before the pan starts (the battle's: 100).
    int frames = 0;
    // The limit of 400 frames ends the loop if the title never hides; the check below then fails,
    // as it accepts 200 to 202 frames.
    while (P::stageLabel(b())->isVisible() && frames < 400) {
        driver_->frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 201, 1);
    toInn();
    EXPECT_EQ(t().getStep(), TutorialLayer::kStepInn);
    EXPECT_EQ(t().getSubStep(), 1);
    EXPECT_EQ(pointerAt(), engine::Vec2(112, 452));
    EXPECT_EQ(t().getHand()->getPosition(), engine::Vec2(90, 280));
    EXPECT_EQ(t().getBubble()->getPictureName(), "tut_bub1-hd.png");
    EXPECT_EQ(t().getBubble()->getPosition(), engine::Vec2(480, 160));
    EXPECT_EQ(t().getBubble()->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_EQ(calls("music", "bgm1.mp3"), 1u);  // step 0 asks again; the track goes on
    EXPECT_EQ(t().getPointer()->getTextureRect().size, engine::Size(110, 110));
    EXPECT_EQ(t().getPointer()->getPictureName(), "tut_point-hd.png");
    // The picture is taken from what was last drawn, so a frame is drawn explicitly first.
    driver_->drawFrame();
    EXPECT_TRUE(driver_->screenshot(screenshotPath("tutorial_inn")));
}

TEST_F(TutorialTest, FacesAreChosenOnlyThroughThePointerInSlotOrder) {
    openTutorial();
    toInn();
    // Faces not under the pointer, and the battle's start button, do nothing.
    for (int slot : {1, 2, 3}) {
        // Slot 0 is left out because the pointer stands on it. The small offset moves the touch
        // off the face's own position.
        const engine::Vec2 p = P::innFaces(b())[size_t(slot)]->getPosition() + engine::Vec2(20, 20);
        driver_->down(p.x, p.y);
        driver_->frames(1);
        EXPECT_EQ(P::dragSprite(b()), nullptr) << slot;
        driver_->up(p.x, p.y);
        driver_->frames(1);
    }
    // This is where the start button's pointer will stand after three picks, at (852, 114). Before
    // that a tap here must neither start the battle nor add a soldier.
    driver_->tap(850, 110);
    EXPECT_FALSE(P::started(b()));
    EXPECT_TRUE(P::squad(b()).empty());

    // The faces stand 154 apart: 112 + 154 = 266 and 266 + 154 = 420.
    const engine::Vec2 pointers[] = {{112, 452}, {266, 452}, {420, 452}};
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(pointerAt(), pointers[slot]);
        // Kept as a copy because pressing already moves the pointer on to its next place; the
        // touch itself stays at the old one.
        const engine::Vec2 p = pointerAt();
        driver_->down(p.x, p.y);
        driver_->frames(1);
        ASSERT_NE(P::dragSprite(b()), nullptr);
        // The pointer moved on and waits hidden for the drop.
        EXPECT_FALSE(t().getPointer()->isVisible());
        EXPECT_FALSE(t().getHand()->isVisible());
        // Dropped anywhere, even over the inn, the soldier joins.
        driver_->up(100, 100);
        driver_->frames(1);
        // Stops the test here if the soldier did not join, since the next lines index the squad
        // and its records by slot.
        ASSERT_EQ(P::squad(b()).size(), size_t(slot + 1));
        // The record taken into battle must equal the saved soldier of the same slot, which proves
        // that the picks follow slot order and not just that three soldiers joined.
        EXPECT_EQ(P::squadRecords(b())[size_t(slot)].asString(),
                  SoldierFile::load().slot(slot).toSoldierString());
        EXPECT_TRUE(P::squad(b()).back()->isTutorial());
        EXPECT_TRUE(t().getPointer()->isVisible());
        EXPECT_TRUE(P::startButton(b())->isVisible());
    }
    // On the start button, with the second bubble.
    EXPECT_EQ(pointerAt(), engine::Vec2(852, 114));
    EXPECT_EQ(t().getHand()->getPosition(), engine::Vec2(840, -60));
    EXPECT_EQ(t().getBubble()->getPictureName(), "tut_bub2-hd.png");
    // The sub-step was 1 on entering the inn; three picks bring it to 4, the start button.
    EXPECT_EQ(t().getSubStep(), 4);
    tapPointer();
    EXPECT_TRUE(P::started(b()));
    EXPECT_FALSE(t().getPointer()->isVisible());
    EXPECT_EQ(t().getBubble(), nullptr);
    EXPECT_EQ(calls("effect", "shout.mp3"), 1u);
    EXPECT_EQ(calls("bridge", "hide_bannerView"), 0u);  // no banner call at the start
}

TEST_F(TutorialTest, APlayerWithoutTheFirstSoldierIsShownTheFacesThatHoldOne) {
    // The list is changed and saved before the tutorial opens. Slot 1 is blanked and a soldier is
    // put into slot 4, so the faces that hold one are no longer the first three.
    PArray soldiers = newplayer::soldiers();
    soldiers[1] = PValue::array({"0", "0", "0", "0", "0", "0", "0", "1"});
    soldiers[4] = PValue::array({"5_1", "30", "8", "40", "500", "1", "0", "1"});
    ASSERT_TRUE(SavePList(kSoldierFile, soldiers));
    openTutorial();
    toInn();
    // Slots 0, 2 and 4. The faces stand three to a row, 154 apart both ways, so slot 4 is the
    // second column of the second row: x = 112 + 154 = 266, y = 452 - 154 = 298. Slots 1 and 3 are
    // passed over.
    const engine::Vec2 pointers[] = {{112, 452}, {420, 452}, {266, 298}};
    for (int pick = 0; pick < 3; ++pick) {
        EXPECT_EQ(pointerAt(), pointers[pick]) << pick;
        pickWithPointer();
    }
    EXPECT_EQ(P::squad(b()).size(), 3u);
    EXPECT_EQ(pointerAt(), engine::Vec2(852, 114));
}

TEST_F(TutorialTest, TheHeadUpDisplayHasNoLivesCoinsOrUpgradesAndTheMagicDoesNothing) {
    openTutorial();
    toFirstTarget();
    EXPECT_NE(P::gaugeBg(b()), nullptr);
    EXPECT_NE(P::gaugeMask(b()), nullptr);
    EXPECT_NE(P::powerGauge(b()), nullptr);
    // The icons must not exist at all here, so code shared with the battle has to allow for these
    // being null.
    EXPECT_EQ(P::livesIcon(b()), nullptr);
    EXPECT_EQ(P::coinIcon(b()), nullptr);
    EXPECT_EQ(P::upgradeIcon(b()), nullptr);
    ASSERT_NE(P::remainingIcon(b()), nullptr);
    EXPECT_EQ(P::remainingIcon(b())->getPosition(), engine::Vec2(420, 16));
    EXPECT_EQ(P::remainingLabel(b())->getPosition(), engine::Vec2(540, 22));
    EXPECT_EQ(P::remainingLabel(b())->getString(), "3");
    // The magic buttons show the item counts (5 shoes, no light, 2 ice) and do nothing.
    EXPECT_EQ(P::lightButton(b())->getPictureName(), "game_magic_1_off-hd.png");
    EXPECT_EQ(P::iceButton(b())->getPictureName(), "game_magic_2-hd.png");
    EXPECT_EQ(P::speedButton(b())->getPictureName(), "game_magic_3-hd.png");
    // Ice and shoes are in stock, so a tap that got through would lower a count or start a
    // cooldown; the checks after the loop look for both.
    for (engine::Sprite* magic : {P::lightButton(b()), P::iceButton(b()), P::speedButton(b())}) {
        EXPECT_TRUE(magic->isVisible());
        driver_->tap(magic->getPositionX(), magic->getPositionY());
    }
    EXPECT_EQ(P::iceCount(b()), 2);
    EXPECT_EQ(P::shoeCount(b()), 5);
    EXPECT_EQ(P::iceCooldown(b()), 0);
    EXPECT_EQ(P::speedCooldown(b()), 0);
    // The first target and its guide.
    EXPECT_EQ(pointerAt(), engine::Vec2(872, 214));
    EXPECT_EQ(t().getHand()->getPosition(), engine::Vec2(860, 42));
    EXPECT_EQ(t().getBubble()->getPictureName(), "tut_bub6-hd.png");
    EXPECT_EQ(t().getBubble()->getAnchorPoint(), engine::Vec2(1, 0));
    ASSERT_EQ(P::enemies(b()).size(), 1u);
    EXPECT_EQ(P::enemies(b())[0]->getPosition(), engine::Vec2(740, 246));
    // One hit point makes the first hit deadly, and speed 0 keeps the target in its place for as
    // long as the player needs.
    EXPECT_EQ(P::enemies(b())[0]->getHitPoints(), 1);
    EXPECT_EQ(P::enemies(b())[0]->getSpeed(), 0);
    driver_->frames(120);
    EXPECT_EQ(P::enemies(b())[0]->getPosition(), engine::Vec2(740, 246));  // it hovers
    driver_->drawFrame();
    EXPECT_TRUE(driver_->screenshot(screenshotPath("tutorial_first_target")));
}

TEST_F(TutorialTest, AFingerBesideThePointerNeitherChargesNorFires) {
    openTutorial();
    toFirstTarget();
    untilSeated();
    // The pointer is 110 wide and high, so it reaches 55 from its centre at (872, 214). The first
    // two points lie 60 away, just 5 outside; the press further down at exactly 55 both ways still
    // counts.
    const engine::Vec2 beside[] = {{872 - 60, 214}, {872, 214 + 60}, {600, 300}, {100, 500}};
    for (const engine::Vec2 p : beside) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        driver_->down(p.x, p.y);
        // Far longer than the 10 frames after which the press on the edge is seen charging, so a
        // charge that merely started late would show up here.
        driver_->frames(40);
        EXPECT_FALSE(P::charging(b()));
        EXPECT_EQ(P::powerGauge(b())->getPower(), 0);
        driver_->up(p.x, p.y);
        driver_->frames(1);
        // Lifting the finger must not fire either: the hero keeps his seat and there is no shot in
        // the air.
        EXPECT_TRUE(P::heroSeated(b()));
        EXPECT_FALSE(P::hasShot(b()));
    }
    // On the pointer's edge it charges.
    driver_->down(872 + 55, 214 - 55);
    driver_->frames(10);
    EXPECT_TRUE(P::charging(b()));
    EXPECT_EQ(t().getSubStep(), 2);
}

TEST_F(TutorialTest, EachTargetFallsBeforeTheNextAppearsAndTheThirdOpensTheEndScreen) {
    openTutorial();
    toFirstTarget();
    struct Next {
        int step;
        engine::Vec2 target;
        engine::Vec2 pointer;
        const char* bubble;
    };
    // The step that follows each hit, with the place of its target and pointer. The first target's
    // own values are checked in the head-up display test.
    const Next next[] = {{3, {550, 450}, {872, 314}, "tut_bub7-hd.png"},
                         {4, {80, 520}, {872, 554}, "tut_bub8-hd.png"}};
    for (const Next& n : next) {
        SCOPED_TRACE(n.step);
        const int before = t().getStep();
        // Shot until hit: the target dies at the first hit and falls; the step waits for it.
        for (int shot = 0; shot < 6 && P::enemies(b())[0]->getState() == "live"; ++shot) {
            // clearTarget is not used here because it would run past the fall, and the fall is
            // what this test watches frame by frame.
            shootTarget();
            for (int i = 0;
                 i < 600 && P::enemies(b())[0]->getState() == "live" && !P::heroSeated(b()); ++i)
                driver_->frames(1);
        }
        ASSERT_EQ(P::enemies(b())[0]->getState(), "die");
        // The size is checked before the entry is read. The loop ends when the fallen target is
        // gone or a new living one has taken its place.
        while (P::enemies(b()).size() == 1 && P::enemies(b())[0]->getState() == "die") {
            EXPECT_EQ(t().getStep(), before);
            // The step must have moved on before the falling target is seen below a height of 100.
            EXPECT_GE(P::enemies(b())[0]->getPositionY(), 100.f);
            driver_->frames(1);
        }
        EXPECT_EQ(t().getStep(), n.step);
        ASSERT_EQ(P::enemies(b()).size(), 1u);
        EXPECT_EQ(P::enemies(b())[0]->getPosition(), n.target);
        EXPECT_EQ(pointerAt(), n.pointer);
        EXPECT_EQ(t().getBubble()->getPictureName(), n.bubble);
        // Step 3 leaves 5 - 3 = 2 targets and step 4 leaves 1; the label must show the same
        // number.
        EXPECT_EQ(t().getTargetsLeft(), 5 - n.step);
        EXPECT_EQ(P::remainingLabel(b())->getString(), std::to_string(5 - n.step));
        // One pointer and one hand at a time.
        size_t hands = 0;
        // Counts the layer's direct children by picture, so a hand left over from an earlier step
        // would make the count 2 even though getHand() returns just one.
        for (engine::Node* child : t().getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child);
                s && s->getPictureName() == "tut_hand-hd.png")
                ++hands;
        EXPECT_EQ(hands, 1u);
    }
    clearTarget();
    EXPECT_EQ(t().getStep(), TutorialLayer::kStepEnd);
    EXPECT_TRUE(t().isFinished());
    EXPECT_EQ(t().getPointer(), nullptr);
    EXPECT_EQ(t().getHand(), nullptr);
    EXPECT_EQ(t().getBubble(), nullptr);
    EXPECT_EQ(P::remainingLabel(b())->getString(), "0");
    ASSERT_NE(t().getRetryButton(), nullptr);
    EXPECT_EQ(t().getRetryButton()->getPosition(), engine::Vec2(500, 190));
    EXPECT_EQ(t().getStartButton()->getPosition(), engine::Vec2(700, 190));
    EXPECT_FALSE(P::gaugeBg(b())->isVisible());
    EXPECT_FALSE(P::gaugeMask(b())->isVisible());
    // Reaching the end screen writes nothing. The file appears when the player goes on from there,
    // as the back key and start button tests show.
    EXPECT_FALSE(hasFile(kTutorialFile));
    // A finished tutorial fires no hero.
    untilSeated();
    // The same kind of press would charge and fire during a battle, so a new hero is seated first
    // to make sure there is one that could be fired.
    driver_->down(600, 300);
    driver_->frames(20);
    driver_->up(600, 300);
    driver_->frames(1);
    EXPECT_TRUE(P::heroSeated(b()));
    driver_->drawFrame();
    EXPECT_TRUE(driver_->screenshot(screenshotPath("tutorial_end")));
}

TEST_F(TutorialTest, TheBackKeyDoesNothingBeforeTheEndScreenAndThereGoesOnToTheFirstBattle) {
    openTutorial();
    // Presses the key, gives the layer a frame to react, then checks that the tutorial is still on
    // top and has written no file. The label tells which phase failed.
    auto backChangesNothing = [&](const char* when) {
        SCOPED_TRACE(when);
        driver_->back();
        driver_->frames(1);
        EXPECT_EQ(driver_->stackClasses().back(), "TutorialLayer");
        EXPECT_FALSE(hasFile(kTutorialFile));
    };
    backChangesNothing("opening");
    toInn();
    backChangesNothing("inn");
    // The way to the first target is spelled out instead of calling toFirstTarget, so that the key
    // can also be pressed during the pan back.
    for (int i = 0; i < 3; ++i)
        pickWithPointer();
    tapPointer();
    driver_->frames(30);
    backChangesNothing("pan back");
    for (int i = 0; i < 600 && t().getStep() != TutorialLayer::kStepFirstTarget; ++i)
        driver_->frames(1);
    backChangesNothing("first target");
    for (int target = 0; target < 3; ++target)
        clearTarget();
    ASSERT_EQ(t().getStep(), TutorialLayer::kStepEnd);
    // Listed right before the key is pressed, so the comparison covers what leaving the tutorial
    // writes and nothing earlier.
    const std::vector<std::string> before = driver_->files();
    driver_->back();
    driver_->frames(2);
    EXPECT_EQ(LoadPList(kTutorialFile), PArray{"1"});
    // TUTORAIL.plist is all the tutorial wrote.
    std::vector<std::string> after = driver_->files();
    // Taking out the one expected name must leave exactly the earlier list, in the same order.
    std::erase(after, std::string(kTutorialFile));
    EXPECT_EQ(after, before);
    EXPECT_EQ(calls("effect", "fire.mp3"), 1u);
    EXPECT_EQ(calls("bridge", "hide_bannerView"), 1u);
    // The battle takes the tutorial's place instead of being pushed on top of it, so leaving the
    // battle cannot lead back into the tutorial.
    ASSERT_EQ(driver_->stackClasses(), (std::vector<std::string>{"TitleLayer", "GameLayer"}));
    auto* battle = dynamic_cast<GameLayer*>(
        engine::Director::getInstance()->getRunningScene()->getChildByName("GameLayer"));
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getMapNo(), 1);
    EXPECT_EQ(P::levelNo(*battle), 1);
}

TEST_F(TutorialTest, TheStartButtonGoesOnAndWithoutAPlayerNothingIsWritten) {
    for (bool player : {true, false}) {
        SCOPED_TRACE(player);
        // Each round sets up and tears down by hand inside the framework's own pair of calls, so
        // both methods have to stand being run twice in a row.
        SetUp();
        // SetUp has just saved a player, so the round without one removes the file again before
        // the tutorial opens.
        if (!player)
            FileRemove(kUserFile);
        openTutorial();
        toEndScreen();
        driver_->tap(700, 190);
        driver_->frames(1);
        // The file depends on there being a player, but the battle opens in both rounds.
        EXPECT_EQ(hasFile(kTutorialFile), player);
        EXPECT_EQ(driver_->stackClasses().back(), "GameLayer");
        TearDown();
    }
}

TEST_F(TutorialTest, RetryPlaysTheWholeTutorialAgainWithoutWritingTheFile) {
    openTutorial();
    toEndScreen();
    // Taken at the first end screen and compared with the second one at the close of the test.
    // Nodes that retry failed to remove would push the second count past the allowance of two.
    const size_t nodes = driver_->findAllByType("Sprite").size();
    driver_->tap(500, 190);
    driver_->frames(1);
    EXPECT_FALSE(hasFile(kTutorialFile));
    // The step already reads kStepInn while the title is still showing, so the step alone does not
    // mean that the inn is open; the pointer is null until then.
    EXPECT_EQ(t().getStep(), TutorialLayer::kStepInn);
    EXPECT_EQ(t().getRetryButton(), nullptr);
    EXPECT_EQ(t().getStartButton(), nullptr);
    EXPECT_FALSE(t().isFinished());
    EXPECT_EQ(t().getTargetsLeft(), 3);
    EXPECT_TRUE(P::squad(b()).empty());
    EXPECT_TRUE(P::heroes(b()).empty());
    EXPECT_FALSE(P::started(b()));
    // The opening again: the title for 200 frames, the pan, then the inn with its pointer.
    EXPECT_TRUE(P::stageLabel(b())->isVisible());
    // With the frame after the tap this makes 151 of the title's 200 frames, so it must still be
    // visible.
    driver_->frames(150);
    EXPECT_TRUE(P::stageLabel(b())->isVisible());
    EXPECT_EQ(t().getPointer(), nullptr);
    toInn();
    EXPECT_EQ(pointerAt(), engine::Vec2(112, 452));
    EXPECT_EQ(t().getBubble()->getPictureName(), "tut_bub1-hd.png");
    // And through to the end once more.
    for (int i = 0; i < 3; ++i)
        pickWithPointer();
    tapPointer();
    for (int i = 0; i < 600 && t().getStep() != TutorialLayer::kStepFirstTarget; ++i)
        driver_->frames(1);
    for (int target = 0; target < 3; ++target)
        clearTarget();
    EXPECT_EQ(t().getStep(), TutorialLayer::kStepEnd);
    EXPECT_FALSE(hasFile(kTutorialFile));
    // A retried tutorial is no bigger than the first.
    EXPECT_LE(driver_->findAllByType("Sprite").size(), nodes + 2);
}

TEST_F(TutorialTest, KoreanShowsTheKoreanBubblesAndEndPicture) {
    struct Case {
        const char* nation;
        const char* suffix;
    };
    const Case cases[] = {{"ko", "-hd_kr.png"}, {"kr", "-hd_kr.png"}, {"en", "-hd.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nation);
        // SetUp resets the language, so the code has to be set after it, and before the tutorial
        // opens and builds its pictures.
        SetUp();
        setShellLanguage(c.nation);
        openTutorial();
        toInn();
        EXPECT_EQ(t().getBubble()->getPictureName(), std::string("tut_bub1") + c.suffix);
        for (int i = 0; i < 3; ++i)
            pickWithPointer();
        EXPECT_EQ(t().getBubble()->getPictureName(), std::string("tut_bub2") + c.suffix);
        tapPointer();
        for (int i = 0; i < 600 && t().getStep() != TutorialLayer::kStepFirstTarget; ++i)
            driver_->frames(1);
        EXPECT_EQ(t().getBubble()->getPictureName(), std::string("tut_bub6") + c.suffix);
        // Each target shot down brings the next bubble, so the suffix is checked on every bubble
        // the tutorial shows.
        clearTarget();
        EXPECT_EQ(t().getBubble()->getPictureName(), std::string("tut_bub7") + c.suffix);
        clearTarget();
        EXPECT_EQ(t().getBubble()->getPictureName(), std::string("tut_bub8") + c.suffix);
        clearTarget();
        const bool korean = std::string(c.suffix) == "-hd_kr.png";
        size_t overlays = 0;
        // The Korean end picture is looked for among the layer's direct children: exactly one for
        // either Korean code, none for English.
        for (engine::Node* n : t().getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(n);
                s && s->getPictureName() == "tut_end-hd_kr.png")
                ++overlays;
        EXPECT_EQ(overlays, korean ? 1u : 0u);
        // Both Korean codes would write the same picture file, so one of them is enough.
        if (std::string(c.nation) == "ko") {
            driver_->drawFrame();
            EXPECT_TRUE(driver_->screenshot(screenshotPath("tutorial_end_korean")));
        }
        TearDown();
    }
}

}  // namespace
