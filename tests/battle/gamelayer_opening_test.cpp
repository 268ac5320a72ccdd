// The opening of a battle: the title, the pan to the inn, the inn, the start, the pan back and
// the jump into the cannon, counted in frames.

#include "gamelayer_fixture.h"

namespace {

using OpeningTest = BattleTest;

// Frames from the battle entering until `done` holds.
template <class F>
int framesUntil(engine::Driver& d, F done, int limit = 1000) {
    int n = 0;
    while (!done() && n < limit) {
        d.frames(1);
        ++n;
    }
    return n;
}

TEST_F(OpeningTest, TitlePanInnStartPanBackAndJumpTakeTheirFrames) {
    open("1_1");
    EXPECT_EQ(P::stageLabel(b())->getString(), "level 1 - 1");
    EXPECT_EQ(P::backdrop(b())->getPositionX(), -1104.f);
    EXPECT_EQ(P::previewEnemies(b()).size(), 15u);

    // The title stays 101 frames; the pan follows.
    const int title = framesUntil(*driver_, [&] { return !P::stageLabel(b())->isVisible(); });
    EXPECT_EQ(title, 101);
    // 107 steps of 10 units bring the backdrop to -34; the next frame opens the inn.
    const int pan = framesUntil(*driver_, [&] { return innOpen(); });
    EXPECT_EQ(pan, 108);
    EXPECT_EQ(P::backdrop(b())->getPositionX(), -34.f);
    EXPECT_EQ(P::scenery(b())->getPositionX(), -34.f);
    EXPECT_EQ(P::cannon(b())->getPositionX(), 970.f);

    // A new player's inn: three soldiers, one open empty slot, five locked.
    int soldiers = 0;
    for (FaceSprite* f : P::innFaces(b()))
        soldiers += f && f->isIN();
    EXPECT_EQ(soldiers, 3);

    drag(0);
    drag(1);
    ASSERT_EQ(P::squad(b()).size(), 2u);
    EXPECT_EQ(P::squad(b())[0]->getPositionX(), 900.f);
    EXPECT_EQ(P::squad(b())[1]->getPositionX(), 820.f);
    EXPECT_TRUE(P::startButton(b())->isVisible());

    driver_->tap(850, 110);  // tap runs one frame after the touch
    EXPECT_TRUE(P::started(b()));
    EXPECT_FALSE(P::startButton(b())->isVisible());
    EXPECT_FALSE(P::innPanel(b())->isVisible());
    // 69 still frames, then 87 steps of 10 units left end at -904 with the tick started.
    const int still =
        framesUntil(*driver_, [&] { return P::backdrop(b())->getPositionX() < -34.f; });
    EXPECT_EQ(still, 69);  // the tap's own frame was the first of the 70
    const int back =
        framesUntil(*driver_, [&] { return P::backdrop(b())->getPositionX() < -900.f; });
    EXPECT_EQ(back, 87 - 1);
    EXPECT_EQ(P::backdrop(b())->getPositionX(), -904.f);
    EXPECT_EQ(P::cannon(b())->getPositionX(), 100.f);
    EXPECT_FALSE(P::touchBlocked(b()));
    ASSERT_EQ(P::cannonSeat(b()).size(), 1u);
    ASSERT_EQ(P::squad(b()).size(), 1u);

    // The jump: 0.3 s up, 1.0 s into the cannon, 78 frames counting the one it began on;
    // meanwhile the next in line moves up to x 30.
    const int jump = framesUntil(*driver_, [&] { return P::heroSeated(b()); });
    EXPECT_EQ(jump, 78 - 1);
    EXPECT_EQ(P::cannonSeat(b())[0]->getPosition(), engine::Vec2(100.f, 256.f));
    EXPECT_EQ(P::squad(b())[0]->getPositionX(), 30.f);
}

TEST_F(OpeningTest, ChallengeStageReadsItsOwnFile) {
    open("0_1");
    EXPECT_EQ(P::stageLabel(b())->getString(), "Challenge");
    const PArray file = LoadPList("level01.plist", {}, false);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(P::remainingEnemies(b()), file[0].items()[1].asInt());
}

}  // namespace
