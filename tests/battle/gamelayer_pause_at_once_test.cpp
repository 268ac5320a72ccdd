// Pausing at once, as the desktop does when its window loses focus: a running battle opens its
// pause panel there and then, with no step taken; where the pause button could not be pressed
// the battle is left as it is.

#include "gamelayer_fixture.h"

namespace {

class PauseAtOnceTest : public BattleTest {};

TEST_F(PauseAtOnceTest, ARunningBattleOpensItsPausePanelWithoutAStep) {
    open("1_1");
    playUntilSeated();
    const size_t scenes = sceneCount();
    const uint64_t frame = driver_->frame();
    b().pauseAtOnce();
    EXPECT_EQ(driver_->frame(), frame);
    EXPECT_EQ(sceneCount(), scenes + 1);  // on the stack now, so the next drawing shows it
    driver_->frames(1);
    EXPECT_EQ(panelKind(), "pause");
    EXPECT_TRUE(P::paused(b()));
    EXPECT_EQ(P::battleState(b()), GameLayer::kPausedByPlayer);
    b().pauseAtOnce();  // already paused: no second panel
    driver_->frames(1);
    EXPECT_EQ(sceneCount(), scenes + 1);
}

TEST_F(PauseAtOnceTest, ABattleThatCannotBePausedByHandIsLeftAlone) {
    open("1_1");
    playUntilSeated();
    const size_t scenes = sceneCount();
    P::pauseButton(b())->setVisible(false);
    b().pauseAtOnce();
    driver_->frames(1);
    EXPECT_EQ(sceneCount(), scenes);
    EXPECT_FALSE(P::paused(b()));
}

}  // namespace
