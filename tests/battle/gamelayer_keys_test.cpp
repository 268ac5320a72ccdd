// The desktop's pause keys: Space and P do what the pause button does while it can be pressed,
// and on the pause panel they resume, as its resume button does. Other keys change nothing.

#include "engine/event/Touch.h"
#include "gamelayer_fixture.h"

namespace {

using engine::KeyCode;

class KeysTest : public BattleTest {};

TEST_F(KeysTest, SpaceAndPPauseARunningBattleAndResumeItFromThePanel) {
    for (KeyCode pause : {KeyCode::SPACE, KeyCode::P}) {
        SCOPED_TRACE(int(pause));
        SetUp();
        open("1_1");
        playUntilSeated();
        const size_t scenes = sceneCount();
        driver_->key(pause);
        driver_->frames(1);
        ASSERT_EQ(panelKind(), "pause");
        EXPECT_TRUE(P::paused(b()));
        EXPECT_EQ(P::battleState(b()), GameLayer::kPausedByPlayer);
        const int clock = P::waveClock(b());
        driver_->frames(30);
        EXPECT_EQ(P::waveClock(b()), clock);  // held behind the panel
        // The other pause key resumes just as well.
        driver_->key(pause == KeyCode::SPACE ? KeyCode::P : KeyCode::SPACE);
        driver_->frames(1);
        EXPECT_EQ(sceneCount(), scenes);
        EXPECT_FALSE(P::paused(b()));
        EXPECT_EQ(P::battleState(b()), GameLayer::kPlaying);
        driver_->frames(30);
        EXPECT_GT(P::waveClock(b()), clock);
        TearDown();
    }
}

TEST_F(KeysTest, OtherKeysAndAHiddenPauseButtonLeaveTheBattleAlone) {
    open("1_1");
    playUntilSeated();
    const size_t scenes = sceneCount();
    for (KeyCode other : {KeyCode::ENTER, KeyCode::LEFT_ARROW, KeyCode::RIGHT_ARROW,
                          KeyCode::UP_ARROW, KeyCode::DOWN_ARROW, KeyCode::F11, KeyCode::OTHER}) {
        driver_->key(other);
        driver_->frames(1);
        EXPECT_EQ(sceneCount(), scenes) << int(other);
    }
    // Where the pause button cannot be pressed, neither can its keys.
    P::pauseButton(b())->setVisible(false);
    driver_->key(KeyCode::SPACE);
    driver_->key(KeyCode::P);
    driver_->frames(1);
    EXPECT_EQ(sceneCount(), scenes);
    EXPECT_FALSE(P::paused(b()));
}

}  // namespace
