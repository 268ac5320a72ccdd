// Battle set-up as the player meets it: the backgrounds of each kind of stage, the music when
// the pan back ends, the soldier's shout when it joins the squad, the aiming control, and the
// gauge's swing for each cannon.

#include "data/ItemFile.h"
#include "data/OptionFile.h"
#include "data/SoldierFile.h"
#include "gamelayer_fixture.h"

namespace {

// Checks the way a battle is set up by driving a real one through the shared battle fixture: a
// test saves option, item, soldier or stage files, opens a stage, plays some frames and reads the
// battle's private state through P. The files must be saved before open() so that the battle under
// test starts from them. Table-driven tests run SetUp and TearDown again inside the loop, on top
// of the pair gtest makes around the body, so both have to stand being repeated. The gauge test
// needs no battle and steps a gauge by itself.
class SetupTest : public BattleTest {
protected:
    // `levels` playable records of one wave each.
    static std::string records(int levels) {
        std::string out;
        for (int i = 0; i < levels; ++i)
            out += record(2, "1_1", 1, "1_1,2,20,10");
        return out;
    }
    // A fresh game with `file` holding `levels` records, and the battle of `stage` opened.
    void openFresh(const char* stage, const char* file, int levels) {
        // The assertion below ends this helper and not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE to stop before they read a battle that was refused.
        SetUp();
        writeStage(file, records(levels));
        open(stage);
        ASSERT_FALSE(P::stageRefused(b()));
    }
};

// The pictures of the backdrop's two halves.
std::pair<std::string, std::string> backgrounds(GameLayer& g) {
    // Anything but two children gives a pair of empty names, which then fails the caller's
    // comparison instead of indexing past the end. The cast below is unchecked, so both halves
    // have to be sprites.
    const auto& halves = P::backdrop(g)->getChildren();
    if (halves.size() != 2)
        return {};
    auto name = [](engine::Node* n) { return static_cast<engine::Sprite*>(n)->getPictureName(); };
    return {name(halves[0]), name(halves[1])};
}

// Name of the last music track started.
std::string lastMusic() {
    // An empty log gives an empty name, which matches no track a test expects.
    const auto started = engine::PlatformLog::find("music");
    return started.empty() ? "" : started.back().name;
}

TEST_F(SetupTest, BackgroundsAndTitleFollowTheStage) {
    struct Case {
        const char* stage;
        const char* file;
        int levels;
        const char* left;   // empty: one of the four campaign pictures
        const char* right;  //
        const char* title;
    };
    // The record count has to reach the level being opened: 4_10 needs ten records in level4.plist
    // and 2_5 needs five. A stage whose map is 0 has a file of its own, such as level03.plist for
    // 0_3, and one record is enough.
    const Case cases[] = {
        {"0_3", "level03.plist", 1, "challenge_gameBg3_1-hd.jpg", "challenge_gameBg3_2-hd.jpg",
         "Challenge"},
        {"4_10", "level4.plist", 10, "gameBg_boss1_1-hd.jpg", "gameBg_boss1_2-hd.jpg",
         "level 4 - 10"},
        {"2_5", "level2.plist", 5, "", "", "level 2 - 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        ASSERT_NO_FATAL_FAILURE(openFresh(c.stage, c.file, c.levels));
        EXPECT_EQ(P::stageLabel(b())->getString(), c.title);
        const auto [left, right] = backgrounds(b());
        // An empty expected name has the terminating zero as its first character, which sends the
        // case to the campaign branch.
        if (*c.left) {
            EXPECT_EQ(left, c.left);
            EXPECT_EQ(right, c.right);
        } else {
            // gameBg%d with k in 1..4, the same k for both halves.
            ASSERT_EQ(left.size(), std::string("gameBg1_1-hd.jpg").size()) << left;
            // The length check above makes the fixed indexes legal and also rules out the longer
            // boss and challenge names. In gameBg3_1-hd.jpg index 6 holds the picture number 3 and
            // index 8 the half, so the right half must be gameBg3_2-hd.jpg.
            EXPECT_EQ(left.rfind("gameBg", 0), 0u) << left;
            EXPECT_GE(left[6], '1');
            EXPECT_LE(left[6], '4');
            std::string expectedRight = left;
            expectedRight[8] = '2';
            EXPECT_EQ(right, expectedRight);
        }
        TearDown();
    }
}

TEST_F(SetupTest, PanBackEndsWithTheStagesMusic) {
    struct Case {
        const char* stage;
        const char* file;
        int levels;
        std::vector<std::string> music;  // any of these
    };
    // Either of two tracks may start, so the test accepts both and does not depend on which one
    // was picked.
    const std::vector<std::string> bgm2{"bgm2.mp3", "bgm2_1.mp3"};
    const Case cases[] = {
        {"0_1", "level01.plist", 1, bgm2},
        {"0_2", "level02.plist", 1, {"allegro_bgm.mp3"}},
        {"0_3", "level03.plist", 1, {"allegro_bgm.mp3"}},
        {"0_4", "level04.plist", 1, bgm2},
        {"3_9", "level3.plist", 10, bgm2},
        {"3_10", "level3.plist", 10, {"boss.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        ASSERT_NO_FATAL_FAILURE(openFresh(c.stage, c.file, c.levels));
        // The opening track has to be the latest one here; otherwise the check after seating could
        // pass on music that was already playing.
        EXPECT_EQ(lastMusic(), "bgm1.mp3");
        playUntilSeated(1);
        EXPECT_NE(std::find(c.music.begin(), c.music.end(), lastMusic()), c.music.end())
            << lastMusic();
        TearDown();
    }
}

TEST_F(SetupTest, SoldierJoiningTheSquadShoutsByItsType) {
    struct Case {
        const char* heroId;
        const char* sound;
    };
    // The sound follows the number before the underscore: 3_2 plays select3, whatever comes after.
    // That number is not simply copied, since 12_1 plays select2.
    const Case cases[] = {{"3_2", "select3.mp3"},
                          {"10_1", "select10.mp3"},
                          {"12_1", "select2.mp3"},
                          // A damaged record: no number to read, and still no crash.
                          {"", "select0.mp3"},
                          {"_", "select0.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroId);
        SetUp();
        SoldierFile soldiers = SoldierFile::load();
        // Starting from a new player's slot keeps the rest of the record well formed, so the
        // damaged cases differ in the hero id alone.
        SoldierRecord r = SoldierFile::newPlayerSlot(0);
        r.heroId = c.heroId;
        soldiers.setSlot(0, r);
        ASSERT_TRUE(soldiers.save());
        open("1_1");
        toInn();
        // Cleared after the inn is open, so the single effect counted below can come from nothing
        // but the drag.
        engine::PlatformLog::clear();
        drag(0);
        ASSERT_EQ(P::squad(b()).size(), 1u);
        const auto effects = engine::PlatformLog::find("effect");
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0].name, c.sound);
        TearDown();
    }
}

TEST_F(SetupTest, OnlyDegreesControlIgnoresTheFinger) {
    struct Case {
        const char* control;
        float rotation;  // for a finger at height 540
    };
    // The same finger is held at the same height under each setting, and the angle is read while
    // it is still down: 0 for degrees, -90 for touch and tilt.
    for (const Case c : {Case{"degrees", 0}, Case{"touch", -90}, Case{"tilt", -90}}) {
        SCOPED_TRACE(c.control);
        SetUp();
        OptionFile options = OptionFile::load();
        options.setControl(c.control);
        ASSERT_TRUE(options.save());
        open("1_1");
        playUntilSeated(1);
        driver_->down(500, 540);
        driver_->frames(1);
        EXPECT_EQ(P::cannon(b())->getRotation(), c.rotation);
        TearDown();
    }
}

TEST_F(SetupTest, GaugeSwingsPastItsEndsByTheCannonsSpeed) {
    for (int cannonType = 0; cannonType <= 3; ++cannonType) {
        SCOPED_TRACE(cannonType);
        // The gauge is never added to a scene, so this reference is what keeps it alive through
        // the loop.
        engine::RefPtr<PowerChargeBar> gauge = PowerChargeBar::create(cannonType);
        // The sum is worked out in double and then narrowed, giving 1.0, 1.3, 1.6 and 1.9; the
        // exact comparison below relies on that same order of rounding.
        const float speed = float(1.0 + 0.3 * cannonType);
        EXPECT_EQ(gauge->getSpeed(), speed);
        float low = 0, high = 0;
        int turnsDown = 0, turnsUp = 0;
        bool wasRising = true;
        // At speed 1 the gauge turns down on frame 101 and up again on frame 202, so 1000 frames
        // hold several turns both ways even for the slowest cannon.
        for (int frame = 0; frame < 1000; ++frame) {
            gauge->updateBar();
            const float p = gauge->getPowerValue();
            low = std::min(low, p);
            high = std::max(high, p);
            // A turn is seen as a change of direction between two updates, so the value read is
            // the one that caused it: strictly above 100 at the top, but 0 is already enough at
            // the bottom.
            if (wasRising && !gauge->isRising()) {
                EXPECT_GT(p, 100.f);
                ++turnsDown;
            }
            if (!wasRising && gauge->isRising()) {
                EXPECT_LE(p, 0.f);
                ++turnsUp;
            }
            wasRising = gauge->isRising();
        }
        EXPECT_GT(turnsDown, 1);
        EXPECT_GT(turnsUp, 1);
        EXPECT_GT(high, 100.f);
        // The last rising step starts at 100 or less, so it ends at most one step above; for
        // cannon 3 that is 101.9. The last falling step starts above 0 and so stays above minus
        // one step. The small margin absorbs float rounding.
        EXPECT_LE(high, 100.f + speed + 1e-3f);
        EXPECT_GT(low, -speed - 1e-3f);
        gauge->resetCharge();
        EXPECT_EQ(gauge->getPower(), 0);
        EXPECT_TRUE(gauge->isRising());
    }
}

TEST_F(SetupTest, CannonOutsideTheFourFallsBackToTheFirst) {
    struct Case {
        int saved;
        int used;
    };
    // A type from 0 to 3 is kept and anything else becomes 0: a saved 2 gives cannon_2-hd.png and
    // gauge speed 1.6, while 99 gives cannon_0-hd.png and speed 1.0.
    for (const Case c : {Case{2, 2}, Case{-3, 0}, Case{4, 0}, Case{99, 0}}) {
        SCOPED_TRACE(c.saved);
        SetUp();
        ItemFile items = ItemFile::load();
        items.setCannonType(c.saved);
        ASSERT_TRUE(items.save());
        open("1_1");
        EXPECT_EQ(P::cannon(b())->getPictureName(), format_string("cannon_%d-hd.png", c.used));
        playUntilSeated(1);
        EXPECT_EQ(P::powerGauge(b())->getSpeed(), float(1.0 + 0.3 * c.used));
        TearDown();
    }
}

TEST_F(SetupTest, WavesQueueOnTheirSecondAndEnemiesEnterOneByOne) {
    // The second field of a group is its count, so the first wave puts three entries of 1_1/40/10
    // in the queue and the second wave adds two of type 3_5.
    const std::string waves =
        "<array><string>3</string><string>1_1,3,40,10</string></array>"
        "<array><string>5</string><string>3_5,2,35,8</string></array>";
    writeStage("level5.plist",
               "<array><string>50</string><string>5</string><array>"
               "<string>1_1</string></array><array>" +
                   waves + "</array></array>\n");
    open("5_1");
    ASSERT_FALSE(P::stageRefused(b()));
    playUntilSeated(1);
    // The clock at which each of the five enemies entered: the countdown of 10 starts on the
    // tick that queues the wave, then 60 apart; the second wave joins the queue behind.
    std::vector<int> entered;
    // The loop runs past the last entry at 429, and the frame limit ends it if the clock stops
    // moving. An entry is noticed by the list growing, so no enemy may leave the field meanwhile.
    for (int i = 0; i < 600 && P::waveClock(b()) < 440; ++i) {
        const size_t before = P::enemies(b()).size();
        driver_->frames(1);
        // Second 3 is tick 180 at 60 frames a second. All three are still queued on that tick,
        // because the countdown has only begun.
        if (P::waveClock(b()) == 180) {
            EXPECT_EQ(P::spawnQueue(b()), std::vector<std::string>(3, "1_1/40/10"));
        }
        if (P::enemies(b()).size() > before) {
            entered.push_back(P::waveClock(b()));
            // Placed at x 1000, it has already made its first move of the tick.
            EXPECT_GT(P::enemies(b()).back()->getPositionX(), 998.f);
            EXPECT_LT(P::enemies(b()).back()->getPositionX(), 1000.f);
        }
    }
    // The countdown's first tick is 180, so its tenth is 189, and 60 apart gives 249 and 309. The
    // second wave is queued at tick 300 but waits its turn, entering at 369 and 429.
    EXPECT_EQ(entered, (std::vector<int>{189, 249, 309, 369, 429}));
    ASSERT_EQ(P::enemies(b()).size(), 5u);
    EXPECT_EQ(P::enemies(b())[0]->getType(), "1_1");
    EXPECT_EQ(P::enemies(b())[3]->getType(), "3_5");
    EXPECT_TRUE(P::spawnQueue(b()).empty());
}

// Direct children of the battle showing `picture`.
std::vector<engine::Sprite*> childrenShowing(GameLayer& g, const std::string& picture) {
    // The pointers are borrowed from the battle and hold no reference, so they may be read only
    // while those nodes live. They come in child order, which lets two results be compared as
    // lists.
    std::vector<engine::Sprite*> out;
    for (engine::Node* n : g.getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(n); s && s->getPictureName() == picture)
            out.push_back(s);
    return out;
}

TEST_F(SetupTest, ReplayHidesTheHeadUpDisplayAndShowsTheSameOneAgain) {
    open("1_1");
    playUntilSeated(2);
    driver_->tap(760, 46);  // a light magic: its cooldown label shows
    ASSERT_TRUE(P::lightCooldownLabel(b())->isVisible());
    driver_->tap(500, 300);  // a shot: the muzzle flash shows
    const auto flashes = childrenShowing(b(), "cannon_fire-hd.png");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_TRUE(flashes[0]->isVisible());
    const auto gauges = childrenShowing(b(), "game_powerGauge_bg-hd.png");
    ASSERT_EQ(gauges.size(), 1u);
    // Kept for its address alone: Replay has to put a different label in its place, so the old one
    // must not be read afterwards.
    engine::Label* oldTitle = P::stageLabel(b());

    driver_->tap(920, 600);
    press("Replay");
    driver_->frames(1);
    EXPECT_EQ(lastMusic(), "bgm1.mp3");
    EXPECT_EQ(P::backdrop(b())->getLocalZOrder(), 0);
    EXPECT_NE(P::stageLabel(b()), oldTitle);
    EXPECT_EQ(P::stageLabel(b())->getLocalZOrder(), 0);
    EXPECT_TRUE(P::stageLabel(b())->isVisible());
    EXPECT_EQ(P::stageLabel(b())->getString(), "level 1 - 1");
    EXPECT_EQ(P::cannon(b())->getRotation(), -90.f);
    EXPECT_FALSE(flashes[0]->isVisible());
    EXPECT_FALSE(gauges[0]->isVisible());
    // Replay has to clear the running cooldown along with the label; hiding the label alone would
    // carry the wait into the next battle.
    EXPECT_EQ(P::lightCooldown(b()), 0);
    EXPECT_EQ(P::lightCooldownLabel(b())->getString(), "0");
    EXPECT_FALSE(P::lightCooldownLabel(b())->isVisible());
    ASSERT_NE(P::lightButton(b()), nullptr);
    EXPECT_FALSE(P::lightButton(b())->isVisible());
    // A picture with no node at all passes this loop, so the check after the next start also
    // asserts that exactly one exists.
    for (const char* hud : {"game_life-hd.png", "getCoinImg-hd.png", "upgradeItem-hd.png",
                            "game_wave-hd.png", "game_powerGauge_mask-hd.png"})
        for (engine::Sprite* s : childrenShowing(b(), hud))
            EXPECT_FALSE(s->isVisible()) << hud;

    // The next start shows the same display instead of building a second one.
    toInn();
    drag(0);
    startAndSeat();
    // The lists hold pointers, so equality means the very same gauge node came back, not another
    // one with the same picture.
    EXPECT_EQ(childrenShowing(b(), "game_powerGauge_bg-hd.png"), gauges);
    EXPECT_TRUE(gauges[0]->isVisible());
    EXPECT_TRUE(P::lightButton(b())->isVisible());
    for (const char* hud : {"game_life-hd.png", "getCoinImg-hd.png", "upgradeItem-hd.png",
                            "game_wave-hd.png", "game_powerGauge_mask-hd.png"}) {
        const auto nodes = childrenShowing(b(), hud);
        ASSERT_EQ(nodes.size(), 1u) << hud;
        EXPECT_TRUE(nodes[0]->isVisible()) << hud;
    }
}

TEST_F(SetupTest, WaveTimeBeyondTheFrameClockIsRefused) {
    // 60 frames a second: 35791394 s still fits the clock, one more does not.
    writeStage("level6.plist", record(2, "1_1", 35791395, "1_1,2,20,10"));
    testing::internal::CaptureStderr();
    open("6_1");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(P::stageRefused(b()));
    EXPECT_NE(err.find("wave 1: time 35791395"), std::string::npos) << err;
}

TEST_F(SetupTest, ReplayDuringAJumpSeatsNobodyInTheNewBattle) {
    open("1_1");
    playUntilSeated(2);
    driver_->tap(500, 300);  // the shot; the second hero jumps in after the firing animation
    // The hero is listed in the seat before it counts as seated. A filled seat with heroSeated
    // still false is therefore the middle of the jump, the moment this test needs for Replay.
    for (int i = 0; i < 400 && P::cannonSeat(b()).empty(); ++i)
        driver_->frames(1);
    ASSERT_EQ(P::cannonSeat(b()).size(), 1u);
    ASSERT_FALSE(P::heroSeated(b()));
    driver_->tap(920, 600);
    press("Replay");
    // Checked on every frame, because a jump left running from the old battle would seat its hero
    // some frames after Replay, not at once.
    for (int i = 0; i < 120; ++i) {
        driver_->frames(1);
        ASSERT_FALSE(P::heroSeated(b())) << "frame " << i;
    }
    EXPECT_TRUE(P::cannonSeat(b()).empty());
}

TEST_F(SetupTest, NeitherAJumpingHeroNorAMagicFingerIsFired) {
    open("1_1");
    playUntilSeated(2);
    driver_->tap(500, 300);
    for (int i = 0; i < 400 && P::cannonSeat(b()).empty(); ++i)
        driver_->frames(1);
    ASSERT_EQ(P::cannonSeat(b()).size(), 1u);
    // Firing empties the seat, so the test holds its own reference to read the hero's state
    // afterwards.
    engine::RefPtr<HeroSprite> jumping = P::cannonSeat(b())[0];
    // Lifted while the hero is still on its way into the cannon: nothing leaves.
    driver_->tap(500, 300);
    EXPECT_EQ(P::cannonSeat(b()).size(), 1u);
    EXPECT_NE(jumping->getState(), "attack");

    for (int i = 0; i < 400 && !P::heroSeated(b()); ++i)
        driver_->frames(1);
    ASSERT_TRUE(P::heroSeated(b()));
    driver_->down(500, 300);
    driver_->frames(5);
    ASSERT_TRUE(P::charging(b()));
    const int light = P::lightCount(b());
    // The aiming finger is still down and charging, so the battle has to tell the two apart by
    // their ids; lifting finger 1 must use up the magic without ending the charge.
    driver_->down(760, 46, 1);  // a second finger on the light button
    driver_->frames(1);
    EXPECT_EQ(P::lightCount(b()), light - 1);
    driver_->up(760, 46, 1);
    driver_->frames(1);
    EXPECT_EQ(P::cannonSeat(b()).size(), 1u);  // the magic finger fired nothing
    EXPECT_FALSE(P::touchBlocked(b()));
    driver_->up(500, 300);
    driver_->frames(1);
    EXPECT_TRUE(P::cannonSeat(b()).empty());  // the aiming finger does
    EXPECT_EQ(jumping->getState(), "attack");
}

}  // namespace
