#pragma once
// An enemy flying in from the right: kinds 1 and 3 are ordinary, 2 and 4 bosses; the property
// adds teleporting, climbing, bouncing, stunning, dropping or armour.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/StateText.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animation;
class SpriteFrame;
}  // namespace engine
class EnemyLifeBar;
class GameLayer;
class TutorialHost;

class EnemySprite final : public engine::Sprite {
public:
    static EnemySprite* create();
    const char* className() const override { return "EnemySprite"; }

    // From an enemy spec "T/P1/P2" (type A_B, speed value, hit points). `screen` is the
    // battle screen, or the tutorial screen (a TutorialHost) when `tutorial` is set.
    void setData(const std::string& spec, engine::Node* screen, bool tutorial);
    // One frame of behaviour; true when the enemy fell and reported its death. An escape is
    // reported too (the battle removes the enemy) but answers false, so the enemy after it in
    // the battle's walk waits for the next frame.
    bool Reposition();
    // A hero's hit; the sound flag has no effect.
    void hit(int damage, bool soundOn);
    void lightAttack();
    void iceAttack();
    // Ten units right (the opening pan).
    void preview();

    const std::string& getState() const { return state; }
    int getProp() const { return property; }
    // "%d_%d" of the current kind and property.
    std::string getType() const;

    // Read by the battle and the tests.
    int getKind() const { return kind; }
    const std::string& getTypeText() const { return typeText; }
    bool isBoss() const { return boss; }
    bool isArmoured() const { return armoured; }
    int getSpeed() const { return speed; }
    int getHitPoints() const { return hitPoints; }
    int getLightDamage() const { return lightDamage; }
    const std::string& getLook() const { return look; }
    int getStunFrames() const { return stunFrames; }
    int getIceFrames() const { return iceFrames; }
    int getKnockBackFrames() const { return knockBackFrames; }
    int getTeleportFrames() const { return teleportFrames; }
    int getTeleportThreshold() const { return teleportThreshold; }
    float getVerticalSpeed() const { return verticalSpeed; }
    EnemyLifeBar* getLifeBar() const { return lifeBar; }
    // The sheet the frames are cut from.
    const std::string& getSheet() const { return sheet; }
    engine::SpriteFrame* getHitFrame() const { return hitFrame.get(); }
    engine::SpriteFrame* getDieFrame() const { return dieFrame.get(); }
    engine::SpriteFrame* getLightFrame() const { return lightFrame.get(); }
    engine::SpriteFrame* getIceFrame() const { return iceFrame.get(); }
    engine::Animation* getMoveAnimation() const { return moveAnimation.get(); }

    // Speed percentage by map number (0 = challenge); 100 beyond the last map.
    static int mapFactor(int mapNo);

private:
    // One step per state of Reposition().
    void stepLive();
    void stepTeleportStart();
    void stepTeleportEnd();
    void stepHit();
    bool stepDie();
    void readKind();
    void buildSheet();
    // A new life bar of the enemy's hit points, at its kind's place in the enemy.
    void buildLifeBar(engine::Vec2 position, float scaleX);
    void breakArmour();
    void startMoving();
    void showFrame(engine::SpriteFrame* frame);
    void escape();
    void fallen();
    void dieNow(bool removeBar);

    int kind = 0;
    int property = 0;
    std::string typeText;
    bool boss = false;
    bool armoured = false;
    int speed = 0;
    int hitPoints = 0;
    int lightDamage = 0;
    engine::StateText state = "live";
    engine::StateText look = "normal";
    int stunFrames = 0;
    int iceFrames = 0;
    int knockBackFrames = 0;
    int teleportFrames = 0;
    int teleportThreshold = -100;
    float verticalSpeed = 0.f;
    EnemyLifeBar* lifeBar = nullptr;  // child
    bool tutorial = false;
    GameLayer* battle = nullptr;           // not owned
    TutorialHost* tutorialHost = nullptr;  // not owned

    std::string sheet;
    engine::RefPtr<engine::Animation> moveAnimation;
    engine::RefPtr<engine::SpriteFrame> hitFrame;
    engine::RefPtr<engine::SpriteFrame> dieFrame;
    engine::RefPtr<engine::SpriteFrame> lightFrame;
    engine::RefPtr<engine::SpriteFrame> iceFrame;
    // Set once the enemy reported its fall or escape, so it is never reported twice.
    bool reported = false;
};
