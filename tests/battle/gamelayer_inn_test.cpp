// The inn: dragging soldiers into the squad, its limit of five, and figures dropped back.

#include "data/SoldierFile.h"
#include "gamelayer_fixture.h"

namespace {

class InnTest : public BattleTest {
protected:
    // An inn with soldiers in slots 0..n-1.
    void fillInn(int n) {
        SoldierFile soldiers = SoldierFile::load();
        for (int i = 0; i < n; ++i) {
            SoldierRecord r = SoldierFile::newPlayerSlot(i % 3);
            r.unlocked = "1";
            soldiers.setSlot(i, r);
        }
        ASSERT_TRUE(soldiers.save());
    }
};

TEST_F(InnTest, SixthSoldierIsRefused) {
    fillInn(6);
    open("1_1");
    toInn();
    for (int i = 0; i < 5; ++i)
        drag(i);
    ASSERT_EQ(P::squad(b()).size(), 5u);
    EXPECT_EQ(P::squadRecords(b()).size(), 5u);
    EXPECT_TRUE(P::innFaces(b())[5]->isIN());
    // The sixth face cannot even be pressed: no figure follows the finger.
    const engine::Vec2 p = P::innFaces(b())[5]->getPosition() + engine::Vec2(20, 20);
    driver_->down(p.x, p.y);
    driver_->frames(1);
    EXPECT_EQ(P::dragSprite(b()), nullptr);
    driver_->up(600, 300);
    driver_->frames(1);
    EXPECT_EQ(P::squad(b()).size(), 5u);
    // Squad places run from x 900 leftwards by 80.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(P::squad(b())[i]->getPositionX(), 900.f - 80.f * float(i));
}

TEST_F(InnTest, UsedFaceCannotBePressedAgain) {
    open("1_1");
    toInn();
    drag(0);
    EXPECT_FALSE(P::innFaces(b())[0]->isIN());
    drag(0);
    EXPECT_EQ(P::squad(b()).size(), 1u);
}

TEST_F(InnTest, FigureReleasedAtLeftEdgeReturnsToInn) {
    open("1_1");
    toInn();
    drag(1, 0, 300);
    EXPECT_TRUE(P::squad(b()).empty());
    EXPECT_TRUE(P::squadRecords(b()).empty());
    EXPECT_EQ(P::dragSprite(b()), nullptr);
    EXPECT_TRUE(P::innFaces(b())[1]->isIN());
    EXPECT_FALSE(P::startButton(b())->isVisible());
    // One unit further right and the soldier joins.
    drag(1, 1, 300);
    EXPECT_EQ(P::squad(b()).size(), 1u);
    EXPECT_TRUE(P::startButton(b())->isVisible());
}

TEST_F(InnTest, EmptyInnOffersNothingToStart) {
    SoldierFile soldiers = SoldierFile::load();
    for (int i = 0; i < SoldierFile::kSlots; ++i)
        soldiers.setSlot(i, SoldierFile::newPlayerSlot(5));
    ASSERT_TRUE(soldiers.save());
    open("1_1");
    toInn();
    drag(0);
    EXPECT_TRUE(P::squad(b()).empty());
    driver_->tap(850, 110);
    EXPECT_FALSE(P::started(b()));
}

}  // namespace
