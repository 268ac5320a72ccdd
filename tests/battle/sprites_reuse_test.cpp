// The battle keeps its combo pictures, combo coins and hit markers for reuse. A kept one,
// taken again, lives its second life exactly as a new one lives its first: the two side by
// side look the same on every frame (picture, place, size, scale, turn, opacity, visibility,
// labels), and the kept one is the object given back.

#include <sstream>
#include <string>

#include "battle/ComboCoinSprite.h"
#include "battle/ComboSprite.h"
#include "battle/Hit_particle.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "sprites_fixture.h"

namespace {

using ReuseTest = SpriteStage;

// What the scene dump would show of a node and its children, in a line.
std::string look(const engine::Node* n) {
    // Floats are written with the stream's usual six digits, so smaller differences do not show.
    // The opacity is turned into an int because a byte would be printed as a character.
    std::ostringstream out;
    out << n->typeName() << '/' << n->className() << " tag=" << n->getTag()
        << " z=" << n->getLocalZOrder() << " at=" << n->getPositionX() << ',' << n->getPositionY()
        << " anchor=" << n->getAnchorPoint().x << ',' << n->getAnchorPoint().y
        << " size=" << n->getContentSize().width << 'x' << n->getContentSize().height
        << " scale=" << n->getScaleX() << ',' << n->getScaleY() << " turn=" << n->getRotation()
        << " opacity=" << int(n->getOpacity()) << " visible=" << n->isVisible();
    if (auto* s = dynamic_cast<const engine::Sprite*>(n))
        out << " picture=" << s->getPictureName() << " rect=" << s->getTextureRect().origin.x << ','
            << s->getTextureRect().origin.y;
    if (auto* l = dynamic_cast<const engine::Label*>(n))
        out << " text=" << l->getString();
    // Children are described in their order and inside brackets, so a different order or nesting
    // also makes two lines differ.
    for (const engine::Node* child : n->getChildren())
        out << " [" << look(child) << ']';
    return out.str();
}

TEST_F(ReuseTest, AKeptComboPictureShowsAgainAsANewOne) {
    ComboSprite* first = ComboSprite::create("combo_bg-hd_7_3.png");
    first->setScale(0);
    scene_->addChild(first, 5);
    first->animate(7, nullptr);
    // Holds the picture through its own removal from the scene; without it the object could be
    // gone before recycle gets it.
    const engine::RefPtr<ComboSprite> keep = first;
    driver_->frames(121);  // popped up, faded and taken off
    ASSERT_EQ(first->getParent(), nullptr);
    // Only after the picture has left the scene: a node that still has a parent could not be added
    // again.
    ComboSprite::recycle(first);

    // Asks for another picture name than in the first life, so a texture left over from then would
    // show up.
    ComboSprite* again = ComboSprite::create("combo_bg-hd_7_5.png");
    EXPECT_EQ(again, first);
    // The one kept object is in use again, so this create has to make a new one.
    ComboSprite* fresh = ComboSprite::create("combo_bg-hd_7_5.png");
    ASSERT_NE(fresh, again);
    const engine::RefPtr<ComboSprite> keepFresh = fresh;
    // Both get the same calls in the same order; any difference later can only come from the first
    // life.
    for (ComboSprite* view : {again, fresh}) {
        view->setScale(0);
        view->setAnchorPoint({0.5f, 0.5f});
        view->setPosition(400, 330);
        scene_->addChild(view, 5);
        view->animate(12, nullptr);
    }
    // The first comparison is made before any frame has run, which catches state that the
    // animation would soon overwrite.
    for (int frame = 0; frame < 125; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(look(again), look(fresh));
        driver_->frames(1);
    }
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_EQ(again->getLabel()->getString(), "12 combo");
}

TEST_F(ReuseTest, AKeptCoinAppearsSpinsAndGoesAsANewOne) {
    ComboCoinSprite* first = ComboCoinSprite::create();
    first->setPosition(500, 300);
    // Item 2 in the first life and item 4 in the second, so that a number left behind is noticed.
    first->startAni(nullptr, 2);
    scene_->addChild(first, 9);
    const engine::RefPtr<ComboCoinSprite> keep = first;
    driver_->frames(60);
    // The coin is hit only after it has had time to appear, and the next 20 frames take it off the
    // scene.
    first->hit(false);
    driver_->frames(20);
    ASSERT_EQ(first->getParent(), nullptr);
    ComboCoinSprite::recycle(first);

    ComboCoinSprite* again = ComboCoinSprite::create();
    EXPECT_EQ(again, first);
    ComboCoinSprite* fresh = ComboCoinSprite::create();
    const engine::RefPtr<ComboCoinSprite> keepFresh = fresh;
    for (ComboCoinSprite* coin : {again, fresh}) {
        coin->setPosition(300, 200);
        coin->startAni(nullptr, 4);
        scene_->addChild(coin, 9);
    }
    for (int frame = 0; frame < 90; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(look(again), look(fresh));
        // Readiness does not show in the picture line, so it is compared separately.
        ASSERT_EQ(again->isReady(), fresh->isReady());
        driver_->frames(1);
    }
    for (ComboCoinSprite* coin : {again, fresh})
        coin->hit(false);
    // The second loop follows the way out, which starts from whatever size and turn the spinning
    // has reached.
    for (int frame = 0; frame < 25; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(look(again), look(fresh));
        driver_->frames(1);
    }
    EXPECT_EQ(again->getItemNum(), 4);
}

TEST_F(ReuseTest, AKeptHitMarkerCountsAgainAsANewOne) {
    Hit_particle* first = Hit_particle::create();
    scene_->addChild(first, 5);
    first->particleView(2, false, {100, 200});
    // Longer than the marker's whole count, so it is given back with the counter at its end and
    // not at 0.
    driver_->frames(40);
    // Here recycle itself takes the marker off the scene, while the pictures and coins above had
    // already left it.
    Hit_particle::recycle(first);
    EXPECT_EQ(first->getParent(), nullptr);

    Hit_particle* again = Hit_particle::create();
    EXPECT_EQ(again, first);
    Hit_particle* fresh = Hit_particle::create();
    for (Hit_particle* marker : {again, fresh}) {
        scene_->addChild(marker, 9);
        marker->particleView(3, false, {640, 320});
    }
    for (int frame = 0; frame < 35; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(look(again), look(fresh));
        // The counter must start from 0 again; a leftover value would end the second life too
        // early.
        ASSERT_EQ(again->getFrameCount(), fresh->getFrameCount());
        driver_->frames(1);
    }
    EXPECT_EQ(again->getFrameCount(), Hit_particle::kMarkerFrames);
}

TEST_F(ReuseTest, AMagicEffectIsNeverKept) {
    Hit_particle* effect = Hit_particle::create();
    scene_->addChild(effect, 5);
    effect->magic_light(false);
    Hit_particle::recycle(effect);  // taken off, not kept: it holds its particles
    // The marker test shows that create hands out a kept object first, so a different pointer
    // means that the effect was not kept.
    EXPECT_NE(Hit_particle::create(), effect);
}

}  // namespace
