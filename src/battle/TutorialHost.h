#pragma once
// What the tutorial battle screen offers the heroes and targets it owns. The battle screen is
// reached directly; the tutorial screen implements this so the sprites need not know it.

class EnemySprite;
class HeroSprite;

class TutorialHost {
public:
    virtual ~TutorialHost() = default;
    // A hero walked back to the left edge and rejoins the line.
    virtual void returnHero(HeroSprite* hero) = 0;
    // A target has fallen below height 100.
    virtual void removeEnemy(EnemySprite* enemy) = 0;
};
