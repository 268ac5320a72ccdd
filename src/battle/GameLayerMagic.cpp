// Magic: light strikes every enemy, ice freezes them, the shoe speeds up the walk back. Each
// spends one item and then cools down while its button is disabled.

#include "battle/EnemySprite.h"
#include "battle/GameLayer.h"
#include "battle/GameLayerSupport.h"
#include "battle/HeroSprite.h"
#include "battle/Hit_particle.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace {

// Number, button place, enabled and disabled pictures, cooldown in frames.
struct MagicButtonRow {
    // The same number that touchMagic() passes to magicAttack().
    int number;
    engine::Vec2 position;
    const char* enabled;
    const char* disabled;
    // tickCooldowns() takes off one per call and shows 60 frames as one second, so 600 reads as 10
    // and 1800 as 30.
    int cooldownFrames;
};
constexpr MagicButtonRow kLight{
    1, {760, 46}, "game_magic_1-hd.png", "game_magic_1_off-hd.png", 600};
constexpr MagicButtonRow kIce{2, {880, 46}, "game_magic_2-hd.png", "game_magic_2_off-hd.png", 1800};
constexpr MagicButtonRow kSpeed{
    3, {640, 46}, "game_magic_3-hd.png", "game_magic_3_off-hd.png", 1800};
constexpr int kButtonZ = 5;

// Any number other than 1 or 2 yields the speed row, so callers must pass 1 to 3.
const MagicButtonRow& row(int number) {
    return number == 1 ? kLight : number == 2 ? kIce : kSpeed;
}

}  // namespace

void GameLayer::buildMagicButtons() {
    // A rebuilt battle gets new buttons; the old ones go rather than staying hidden.
    for (engine::Sprite* old : {lightButton, iceButton, speedButton})
        if (old)
            old->removeFromParent();
    const engine::Vec2 mid{0.5f, 0.5f};
    // A magic without items starts with the disabled picture, in line with touchMagic(), which
    // refuses a count below 1.
    lightButton = battle::sprite(lightCount >= 1 ? kLight.enabled : kLight.disabled, mid,
                                 kLight.position, this, kButtonZ, false);
    iceButton = battle::sprite(iceCount >= 1 ? kIce.enabled : kIce.disabled, mid, kIce.position,
                               this, kButtonZ, false);
    speedButton = battle::sprite(shoeCount >= 1 ? kSpeed.enabled : kSpeed.disabled, mid,
                                 kSpeed.position, this, kButtonZ, false);
}

// Does nothing while the button has not been built.
void GameLayer::setMagicButtonPicture(int number, bool enabled) {
    engine::Sprite* button = number == 1 ? lightButton : number == 2 ? iceButton : speedButton;
    if (button)
        button->setTexture(enabled ? row(number).enabled : row(number).disabled);
}

// Expects the caller to have checked that an item is left and the cooldown is zero, as
// touchMagic() does; spending here has no lower limit. Numbers outside 1 to 3 do nothing.
void GameLayer::magicAttack(int number) {
    // Every magic spends one item first and ends by disabling its button for its cooldown.
    const auto spend = [](int& count, engine::Label* countLabel) {
        count -= 1;
        countLabel->setString(format_string("%d", count));
    };
    const auto coolDown = [this](engine::Label* cooldownLabel, int& cooldown,
                                 const MagicButtonRow& r) {
        setMagicButtonPicture(r.number, false);
        cooldownLabel->setString(format_string("%d", r.cooldownFrames / 60));
        cooldownLabel->setVisible(true);
        // A value above zero makes touchMagic() refuse the button and tickCooldowns() start
        // counting.
        cooldown = r.cooldownFrames;
    };
    if (number == 1) {
        spend(lightCount, lightCountLabel);
        Hit_particle* effect = Hit_particle::create();
        addChild(effect, 5);
        effect->magic_light(soundOn);
        // Strikes 0.1 seconds after the effect starts. The name lets stopBattleSteps() cancel a
        // strike still pending when the battle is torn down.
        scheduleOnce([this](float dt) { tickMagicLight(dt); }, 0.1f, "tickMagicLight");
        coolDown(lightCooldownLabel, lightCooldown, kLight);
    } else if (number == 2) {
        spend(iceCount, iceCountLabel);
        Hit_particle* effect = Hit_particle::create();
        addChild(effect, 5);
        effect->magic_ice(soundOn);
        scheduleOnce([this](float dt) { tickMagicIce(dt); }, 0.5f, "tickMagicIce");
        coolDown(iceCooldownLabel, iceCooldown, kIce);
    } else if (number == 3) {
        spend(shoeCount, shoeCountLabel);
        if (soundOn)
            battle::playEffect("speedUp");
        for (const auto* list : {&heroes, &cannonSeat, &squad})
            for (const auto& hero : *list)
                hero->magic_speedUp();
        coolDown(speedCooldownLabel, speedCooldown, kSpeed);
    }
}

void GameLayer::tickMagicLight(float) {
    // Works on a copy, because an enemy that dies from the strike may leave the enemies list,
    // which would upset a loop over the list itself. The copy also keeps each enemy alive until
    // the loop ends.
    const RefList<EnemySprite> struck = enemies;
    for (const auto& enemy : struck)
        enemy->lightAttack();
}

void GameLayer::tickMagicIce(float) {
    // Copied for the same reason as in tickMagicLight(): the list may change during the attacks.
    const RefList<EnemySprite> struck = enemies;
    for (const auto& enemy : struck)
        enemy->iceAttack();
}

// Takes one frame off each running cooldown. The one that reaches zero gets its button picture
// back and loses its label.
void GameLayer::tickCooldowns() {
    struct Cooldown {
        // A reference, so that counting down changes the layer's own member; the item count is
        // only read and can be a copy.
        int& frames;
        engine::Label* label;
        int count;
        int number;
    };
    Cooldown cooldowns[] = {{lightCooldown, lightCooldownLabel, lightCount, 1},
                            {iceCooldown, iceCooldownLabel, iceCount, 2},
                            {speedCooldown, speedCooldownLabel, shoeCount, 3}};
    for (Cooldown& c : cooldowns) {
        // Leaves out magics that are ready, including those gameEnd() has set to zero.
        if (c.frames < 1)
            continue;
        // Going from 600 to 599 changes the whole seconds from 10 to 9, so the text is renewed;
        // the next change comes at 539. During the last 59 frames it reads 0.
        c.frames -= 1;
        // The seconds shown change once every 60 frames; the text is only made then.
        if (c.frames / 60 != (c.frames + 1) / 60 || c.frames == 0)
            c.label->setString(format_string("%d", c.frames / 60));
        if (c.frames != 0)
            continue;
        // The cast may have used the last item, in which case the button keeps its disabled
        // picture.
        setMagicButtonPicture(c.number, c.count >= 1);
        c.label->setVisible(false);
        // The speed-up lasts exactly as long as its cooldown, so changing the 1800 frames changes
        // both.
        if (c.number == 3)
            for (const auto* list : {&heroes, &cannonSeat, &squad})
                for (const auto& hero : *list)
                    hero->magic_speedDown();
    }
}
