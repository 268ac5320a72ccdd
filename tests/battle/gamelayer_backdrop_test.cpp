// The two background halves are drawn without texture smoothing; other pictures keep it.

#include "engine/render/Texture2D.h"
#include "gamelayer_fixture.h"

namespace {

using BackdropTest = BattleTest;

TEST_F(BackdropTest, BackgroundHalvesAreNotSmoothed) {
    open("1_1");
    driver_->frames(1);
    engine::Node* backdrop = P::backdrop(b());
    ASSERT_NE(backdrop, nullptr);
    // Without this count, a backdrop with no children would skip the loop below and pass with
    // nothing checked.
    ASSERT_EQ(backdrop->getChildrenCount(), 2u);
    for (engine::Node* half : backdrop->getChildren()) {
        auto* picture = dynamic_cast<engine::Sprite*>(half);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->getTexture(), nullptr);
        EXPECT_FALSE(picture->getTexture()->isSmooth()) << picture->getPictureName();
    }
    // The cannon is the counter-example: if smoothing were off for every texture, the loop above
    // would still pass, and only this last check would fail.
    auto* cannon = dynamic_cast<engine::Sprite*>(P::cannon(b()));
    ASSERT_NE(cannon, nullptr);
    ASSERT_NE(cannon->getTexture(), nullptr);
    EXPECT_TRUE(cannon->getTexture()->isSmooth());
}

}  // namespace
