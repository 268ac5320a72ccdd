// The coin counter and its progress update, the inn's face icons, the power gauge, hit
// markers and magic effects, combo pictures and combo coins, each on its own.

#include <algorithm>

#include "battle/CoinSprite.h"
#include "battle/ComboCoinSprite.h"
#include "battle/ComboSprite.h"
#include "battle/FaceSprite.h"
#include "battle/Hit_particle.h"
#include "battle/PowerChargeBar.h"
#include "data/PList.h"
#include "data/UserFile.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "sprites_fixture.h"

namespace {

using CounterTest = SpriteStage;

// Builds a player record whose order matters to the tests: coins at index 1, the top stage at 2
// and gems at 4. The values are strings, as the file stores them.
PArray user(const std::string& coins, const std::string& topStage, const std::string& gems) {
    return {"Mira", coins, topStage, "1_2_3_4", gems, "0"};
}

TEST_F(CounterTest, DataFileUpdateOnlyMovesTopStageForward) {
    struct Case {
        const char* stored;
        int map, level;
        const char* after;
    };
    // The map decides first and the level counts only within the same map: 2_10 moves to 3_2
    // although 2 is less than 10, and 4_1 stays when 3_10 comes in. An equal stage leaves the
    // record as it was.
    const Case cases[] = {
        {"3_7", 3, 2, "3_7"}, {"2_10", 3, 2, "3_2"}, {"3_7", 3, 8, "3_8"}, {"3_7", 3, 7, "3_7"},
        {"3_7", 4, 1, "4_1"}, {"4_1", 3, 10, "4_1"}, {"1_1", 1, 2, "1_2"}, {"15_10", 16, 1, "16_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " <- " << c.map << "_" << c.level);
        // Written again for each case, so no case starts from the stage the one before it saved.
        ASSERT_TRUE(SavePList("USER.plist", user("120", c.stored, "3")));
        CoinSprite* counter = CoinSprite::create();
        counter->dataFileUpdate(c.map, c.level);
        const PArray saved = LoadPList("USER.plist");
        // The indexes below are legal only if the file was read back whole, so a wrong size ends
        // the test here.
        ASSERT_EQ(saved.size(), 6u);
        EXPECT_EQ(saved[2].asString(), c.after);
        // Nothing else changes.
        EXPECT_EQ(saved[0].asString(), "Mira");
        EXPECT_EQ(saved[1].asString(), "120");
    }
}

// An update must not create the file, or a record would exist for a player who was never made.
TEST_F(CounterTest, DataFileUpdateWithoutAPlayerMakesNoPlayerFile) {
    CoinSprite* counter = CoinSprite::create();
    counter->dataFileUpdate(2, 5);
    EXPECT_FALSE(hasFile("USER.plist"));
}

TEST_F(CounterTest, CoinCountShowsCoinsOrGemsAndRecounts) {
    ASSERT_TRUE(SavePList("USER.plist", user("1234", "1_1", "56")));
    CoinSprite* coins = CoinSprite::create();
    scene_->addChild(coins);
    // The flag picks the field to show, true for coins and false for gems. The counter has to
    // remember it, since reCount takes no argument.
    coins->coinCount(true);
    EXPECT_EQ(coins->getCoin(), 1234);
    ASSERT_NE(coins->getLabel(), nullptr);
    EXPECT_EQ(coins->getLabel()->getString(), "1234");
    EXPECT_EQ(coins->getLabel()->getFontFile(), "ComboFont.fnt");
    EXPECT_EQ(coins->getLabel()->getPosition(), engine::Vec2(190, -8));
    EXPECT_FLOAT_EQ(coins->getLabel()->getScale(), 1.2f);

    CoinSprite* gems = CoinSprite::create("gem_img-hd.png");
    scene_->addChild(gems);
    gems->coinCount(false);
    EXPECT_EQ(gems->getCoin(), 56);
    EXPECT_EQ(gems->getLabel()->getString(), "56");

    // Both amounts change in the file, so a counter that forgot its kind would show the other
    // number: 99 belongs to coins and 7 to gems.
    ASSERT_TRUE(SavePList("USER.plist", user("99", "1_1", "7")));
    coins->reCount();
    gems->reCount();
    EXPECT_EQ(coins->getCoin(), 99);
    EXPECT_EQ(coins->getLabel()->getString(), "99");
    EXPECT_EQ(gems->getCoin(), 7);
}

TEST_F(CounterTest, FaceShowsSoldierOrEmptySlot) {
    FaceSprite* face = FaceSprite::create();
    scene_->addChild(face);
    EXPECT_EQ(face->getAnchorPoint(), engine::Vec2(0, 0));
    // The fields are split at the slashes: the picture number comes first, the price 500 is the
    // fifth and the level 3 the sixth. returnData has to give back the same text.
    face->setData("2_1/54/5/34/500/3/0/1");
    EXPECT_TRUE(face->isIN());
    EXPECT_TRUE(face->Enabled());
    EXPECT_EQ(face->getImgNum(), "2_1");
    EXPECT_EQ(face->getPrice(), "500");
    EXPECT_EQ(face->getLevel(), 3);
    EXPECT_EQ(face->returnData(), "2_1/54/5/34/500/3/0/1");
    ASSERT_NE(face->getPicture(), nullptr);
    EXPECT_EQ(face->getPicture()->getPictureName(), "face_2_1-hd.png");
    // Hidden labels are marked and the texts sorted, so the test pins what is shown without
    // depending on the order of the children.
    std::vector<std::string> texts;
    for (engine::Node* child : face->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            texts.push_back(label->getString() + (label->isVisible() ? "" : " (hidden)"));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"34", "54", "Lv.3", "Lv.3 (hidden)"}));

    // Pressing and using dim the picture to the same 110, so opacity does not tell them apart. Use
    // also shows the order number and makes isIN false.
    face->pressIcon();
    EXPECT_EQ(face->getPicture()->getOpacity(), 110);
    face->releaseIcon();
    EXPECT_EQ(face->getPicture()->getOpacity(), 255);
    face->useIcon(4);
    EXPECT_EQ(face->getPicture()->getOpacity(), 110);
    EXPECT_EQ(face->getOrderLabel()->getString(), "4");
    EXPECT_TRUE(face->getOrderLabel()->isVisible());
    EXPECT_FALSE(face->isIN());

    struct Case {
        const char* flag;
        bool enabled;
        const char* picture;
    };
    // Both slots are out, and the flag decides whether the slot can be used: 1 gives the plain
    // icon, 0 the locked one.
    for (const Case c :
         {Case{"1", true, "face_icon-hd.png"}, Case{"0", false, "shop_lockslot-hd.png"}}) {
        FaceSprite* slot = FaceSprite::create();
        scene_->addChild(slot);
        slot->empty(c.flag);
        EXPECT_EQ(slot->getState(), "out");
        EXPECT_EQ(slot->Enabled(), c.enabled);
        EXPECT_EQ(slot->getPicture()->getPictureName(), c.picture);
    }
}

TEST_F(CounterTest, GaugeSwingsBetweenItsTurns) {
    struct Case {
        int cannon;
        float speed;
    };
    for (const Case c : {Case{0, 1.f}, Case{1, 1.3f}, Case{2, 1.6f}, Case{3, 1.9f}}) {
        PowerChargeBar* gauge = PowerChargeBar::create(c.cannon);
        scene_->addChild(gauge);
        // Exact, because it repeats the sum in double and narrows it the same way; the next check
        // compares with a float literal and so allows rounding.
        EXPECT_EQ(gauge->getSpeed(), float(1.0 + 0.3 * c.cannon)) << c.cannon;
        EXPECT_FLOAT_EQ(gauge->getSpeed(), c.speed);
    }
    // Cannon 0 moves one unit an update, and whole numbers this small are exact in float, so the
    // turning points can be tested to the very update.
    PowerChargeBar* gauge = PowerChargeBar::create(0);
    scene_->addChild(gauge);
    EXPECT_TRUE(gauge->isRising());
    for (int i = 0; i < 100; ++i)
        gauge->updateBar();
    EXPECT_EQ(gauge->getPower(), 100);
    EXPECT_TRUE(gauge->isRising());  // turns only above 100
    gauge->updateBar();
    EXPECT_EQ(gauge->getPower(), 101);
    EXPECT_FALSE(gauge->isRising());
    // From 101, a hundred and one falling steps land on exactly 0, and reaching 0 is enough to
    // turn upward, unlike the top, where 100 is not.
    for (int i = 0; i < 101; ++i)
        gauge->updateBar();
    EXPECT_EQ(gauge->getPower(), 0);
    EXPECT_TRUE(gauge->isRising());
    EXPECT_FLOAT_EQ(gauge->getBar()->getGlobalZOrder(), engine::Node::TOPMOST_GLOBAL_Z);
    gauge->resetCharge();
    EXPECT_EQ(gauge->getPowerValue(), 0.f);
    EXPECT_TRUE(gauge->isRising());

    // However fast, the swing stays within one step beyond 0 and 100.
    PowerChargeBar* fast = PowerChargeBar::create(3);
    scene_->addChild(fast);
    for (int i = 0; i < 1000; ++i) {
        fast->updateBar();
        ASSERT_GE(fast->getPowerValue(), -1.9f);
        ASSERT_LE(fast->getPowerValue(), 101.9f);
    }
}

// The first number picks the sound, so 2 gives chang_2.mp3, and the flag decides whether it plays.
// The silent marker must add nothing to the log, but its count runs just the same.
TEST_F(CounterTest, HitMarkerCountsThirtyFramesAndPlaysItsSound) {
    Hit_particle* loud = Hit_particle::create();
    Hit_particle* quiet = Hit_particle::create();
    scene_->addChild(loud, 5);
    scene_->addChild(quiet, 9);
    loud->particleView(2, true, {300, 200});
    quiet->particleView(3, false, {400, 250});
    EXPECT_EQ(loud->getPosition(), engine::Vec2(300, 200));
    EXPECT_EQ(effects(), (std::vector<std::string>{"chang_2.mp3"}));
    driver_->frames(29);
    EXPECT_EQ(loud->getFrameCount(), 29);
    // Thirty-nine frames have passed by now, so a count of 30 shows that it stops there instead of
    // running on.
    driver_->frames(10);
    EXPECT_EQ(loud->getFrameCount(), 30);
    EXPECT_EQ(quiet->getFrameCount(), 30);
    // The marker draws nothing and stays until the battle removes it.
    EXPECT_EQ(loud->getParent(), scene_);
    EXPECT_EQ(loud->getContentSize(), engine::Size());
}

TEST_F(CounterTest, MagicEffectsPlayTheirParticlesForTwoSeconds) {
    struct Case {
        bool light;
        const char* file;
        engine::Vec2 position;
        float scale;
        const char* sound;
    };
    const Case cases[] = {
        {true, "magic_light2.plist", {640, 372}, 1.3f, "magic_light.mp3"},
        {false, "magic_ice.plist", {960, 1280}, 1.4f, "magic_ice.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Clears the previous case's sound, so the list below can hold just the one this effect
        // plays.
        engine::PlatformLog::clear();
        Hit_particle* effect = Hit_particle::create();
        scene_->addChild(effect, 5);
        if (c.light)
            effect->magic_light(true);
        else
            effect->magic_ice(true);
        EXPECT_EQ(effects(), (std::vector<std::string>{c.sound}));
        engine::ParticleSystem* particles = effect->getParticleSystem();
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(particles->getParent(), effect);
        EXPECT_EQ(particles->getPosition(), c.position);
        EXPECT_FLOAT_EQ(particles->getScale(), c.scale);
        // Two seconds are 120 frames: the particles must still be there after 119 and gone one
        // frame later.
        driver_->frames(119);
        EXPECT_EQ(effect->getParticleSystem(), particles);
        driver_->frames(1);
        EXPECT_EQ(effect->getParticleSystem(), nullptr);
        // The child count shows that the particle node really left the effect, not merely that the
        // pointer to it was cleared.
        EXPECT_EQ(effect->getChildrenCount(), 0u);
    }
}

TEST_F(CounterTest, ComboPictureBouncesFadesAndGoes) {
    ComboSprite* view = ComboSprite::create("combo_bg-hd_7_3.png");
    // Starts from nothing, so the full scale found after 30 frames can only come from the
    // animation.
    view->setScale(0);
    scene_->addChild(view, 5);
    view->animate(7, nullptr);
    EXPECT_EQ(view->getLabel()->getString(), "7 combo");
    EXPECT_EQ(view->getLabel()->getPosition(), engine::Vec2(124, 50));
    // The picture takes itself off the scene when it has faded, and without this reference the
    // last reads could touch a freed node.
    engine::RefPtr<ComboSprite> keep = view;
    driver_->frames(30);
    EXPECT_FLOAT_EQ(view->getScale(), 1.f);
    // This makes 119 frames with the picture still in place. Two more take it to 121, which leaves
    // room for the step that removes it to run after the fade ends.
    driver_->frames(89);
    EXPECT_EQ(view->getParent(), scene_);
    driver_->frames(2);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(view->getOpacity(), 0);
}

TEST_F(CounterTest, ComboCoinIsReadyAfterItsAppearMotion) {
    struct Case {
        int item;
        const char* sheet;
    };
    // Item 0 is the coin and 1 to 4 are the items, whose number is part of the sheet's name. Each
    // shows a 54 by 54 picture.
    const Case cases[] = {{0, "comboCoin-hd.png"},
                          {1, "comboItem1-hd.png"},
                          {2, "comboItem2-hd.png"},
                          {3, "comboItem3-hd.png"},
                          {4, "comboItem4-hd.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ComboCoinSprite* coin = ComboCoinSprite::create();
        coin->setPosition(500, 300);
        // Started before the coin joins the scene, so the motion has to wait and begin with the
        // first frame after addChild.
        coin->startAni(nullptr, c.item);
        scene_->addChild(coin, 9);
        EXPECT_EQ(coin->getPictureName(), c.sheet);
        EXPECT_EQ(coin->getContentSize(), engine::Size(54, 54));
        EXPECT_EQ(coin->getItemNum(), c.item);
        EXPECT_FALSE(coin->isReady());
        driver_->frames(30);  // up 30 units in 0.5 s
        EXPECT_FLOAT_EQ(coin->getPositionY(), 330);
        EXPECT_NEAR(coin->getScale(), 1.f, 0.01f);  // the exponential ease stops just short
        EXPECT_FALSE(coin->isReady());
        driver_->frames(18);  // back down in 0.3 s
        EXPECT_FLOAT_EQ(coin->getPositionY(), 300);
        // The motion takes 30 frames up and 18 down. The coin is back at 300 after 48, and one
        // more frame lets the step that marks it ready run.
        driver_->frames(1);
        EXPECT_TRUE(coin->isReady());

        engine::PlatformLog::clear();
        // The hit ends with the coin leaving the scene, so this reference keeps it readable for
        // the checks after that.
        engine::RefPtr<ComboCoinSprite> keep = coin;
        // Ready drops at once, while the coin stays on the scene to grow, so the flag and not its
        // presence tells whether it can still be picked up.
        coin->hit(true);
        EXPECT_FALSE(coin->isReady());
        EXPECT_EQ(effects(), (std::vector<std::string>{"getCoin.mp3"}));
        // The growth to three times the size takes 0.3 s, which is 18 frames; hiding and removal
        // follow within the next two.
        driver_->frames(18);
        EXPECT_NEAR(coin->getScale(), 3.f, 0.01f);
        driver_->frames(2);
        EXPECT_FALSE(coin->isVisible());
        EXPECT_EQ(coin->getParent(), nullptr);
    }
}

}  // namespace
