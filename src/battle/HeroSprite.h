#pragma once
// One soldier of the squad on the battlefield: waits in line, sits in the cannon, flies on a
// ballistic path after the shot, lands, walks back to the left edge and rejoins the line.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/StateText.h"
#include "engine/core/Types.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animation;
}
class GameLayer;
class TutorialHost;

class HeroSprite final : public engine::Sprite {
public:
    // The hero's own picture, "man_%s-hd.png" of the hero id.
    static HeroSprite* create(const std::string& file);
    const char* className() const override { return "HeroSprite"; }

    // Fills the hero from a soldier record of eight "/"-joined fields. `screen` is the battle
    // screen, or the tutorial screen (a TutorialHost) when `tutorial` is set.
    void setData(const std::string& record, engine::Node* screen, bool soundOn, bool tutorial);

    // Launch with the gauge's power.
    void shot(int power);
    // One frame of flight or of the walk back.
    void fly(float dt);
    // Aims the seated hero with the cannon's rotation; the first argument is not used.
    void setRotaion(float ignored, float angle);

    // Reactions to enemy kinds.
    void reBound();
    void reBound_down();
    void light();

    void magic_speedUp();
    void magic_speedDown();
    // Ten units left (the pan back).
    void Reposition();
    void howlAniStart();
    void howlAniStop();

    const std::string& getState() const { return state; }
    int getPower() const { return power; }
    // The hit box inset.
    int getLength() const { return inset; }
    int getType() const { return type; }

    // Counts a hit at the enemy's position and drops combo rewards.
    void addComboCount(engine::Vec2 position);

    // Read by the battle and the tests.
    int getVariant() const { return variant; }
    int getWalkSpeed() const { return walkSpeed; }
    int getLevel() const { return level; }
    bool isLanded() const { return landed; }
    engine::Vec2 getVelocity() const { return {vx, vy}; }
    float getLaunchFactor() const { return launchFactor; }
    int getStunFrames() const { return stunFrames; }
    int getSpeedUp() const { return speedUp; }
    int getComboCount() const { return comboCount; }
    bool isTutorial() const { return tutorial; }
    engine::Animation* getRunAnimation() const { return runAnimation.get(); }
    engine::Animation* getHowlAnimation() const { return howlAnimation.get(); }

    // Flight types by the first number of the hero id: 1 turns with its velocity, 2 keeps
    // its rotation, 3 spins.
    static int typeOfHeroNumber(int heroNumber);

private:
    void land();
    void walkBack();

    int type = 1;
    int variant = 1;
    int power = 0;
    int inset = 0;
    int walkSpeed = 0;
    int level = 0;
    engine::StateText state = "ready";
    bool landed = true;
    float vx = 0.f;
    float vy = 0.f;
    float launchFactor = 0.f;
    int stunFrames = 0;
    int speedUp = 0;
    int comboCount = 0;
    bool soundOn = false;
    bool tutorial = false;
    GameLayer* battle = nullptr;           // not owned
    TutorialHost* tutorialHost = nullptr;  // not owned
    engine::RefPtr<engine::Animation> runAnimation;
    engine::RefPtr<engine::Animation> howlAnimation;
};
