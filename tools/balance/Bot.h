#pragma once
// The balance bot: plays one running battle through the touches a player has. Each frame it
// may use a magic button when an enemy nears the edge, and when a hero sits in the cannon it
// picks the finger height and the number of frames to hold the finger by working out each
// candidate shot's flight (Ballistics) against where the enemies will be by then, and fires
// the one that does the most good soonest. The careless bot shoots at random heights with
// random holds and uses no magic.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

class EnemySprite;
class GameLayer;
class HeroSprite;

namespace engine {
class Driver;
class RandomSource;
}  // namespace engine

namespace balance {

enum class BotKind { Careful, Careless };

class Bot {
public:
    Bot(engine::Driver& driver, GameLayer& battle, BotKind kind, uint64_t seed);
    ~Bot();
    // The touches of this frame; the caller then steps the frame.
    void step();

    int shots() const { return shots_; }
    int magicUsed(int number) const { return magicUsed_[number]; }
    // Seconds spent choosing shots (apart from the battle's own time).
    double thinkingSeconds() const { return thinking_; }

    // One enemy as the bot foresees it: where it is after t more enemy moves, and whether a
    // hero could hit it then.
    struct Foe;
    // A candidate shot and what it is worth.
    struct Shot {
        int k = 0;     // cannon rotation -k
        int hold = 0;  // frames the finger stays down
        double score = -1;
        struct Hit {
            size_t foe;
            int t;         // enemy moves from now until the hit
            float chance;  // that the enemy is still where the bot expects it
        };
        std::vector<Hit> hits;
        bool hitsAnything() const { return !hits.empty(); }
    };

private:
    bool tryMagic();
    void tap(float x, float y);
    void chooseAndFire();
    void fireCareless();
    void buildFoes();
    Shot evaluate(int k, int hold, const HeroSprite& hero) const;
    void recordClaims(const Shot& shot, const HeroSprite& hero);

    engine::Driver& driver_;
    GameLayer& battle_;
    BotKind kind_;
    std::unique_ptr<engine::RandomSource> random_;

    int holding_ = 0;
    float fingerY_ = 0;
    int nextThink_ = 0;
    int shots_ = 0;
    int magicUsed_[4] = {0, 0, 0, 0};
    double thinking_ = 0;

    // Hits the bot expects from heroes already fired: the enemy, the battle frame of the hit
    // and the damage.
    struct Claim {
        engine::RefPtr<EnemySprite> enemy;
        int frame;
        int damage;
        bool breaksArmour;
    };
    std::vector<Claim> claims_;
    // Where each teleporter last appeared (it may jump again once it has flown 60 units).
    std::map<const EnemySprite*, float> appearedAt_;
    std::map<const EnemySprite*, bool> wasJumping_;
    std::vector<Foe> foes_;
};

}  // namespace balance
