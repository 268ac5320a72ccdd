#pragma once
// What the battle benchmarks share: a launched game in the headless driver with a five-soldier
// squad in one battle, the battle's private state read through the probe, the busiest tick's
// state and the seeded bot that plays a whole battle.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "battle/ComboCoinSprite.h"
#include "battle/ComboSprite.h"
#include "battle/EnemySprite.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "battle/HeroSprite.h"
#include "battle/Hit_particle.h"
#include "data/PList.h"
#include "data/SoldierFile.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"

// The battle's private state, read and set by the benchmark (the battle names this friend).
struct GameLayerProbe {
#define VD_PROBE(field)                \
    static auto& field(GameLayer& g) { \
        return g.field;                \
    }
    VD_PROBE(innFaces)
    VD_PROBE(heroes)
    VD_PROBE(squad)
    VD_PROBE(cannonSeat)
    VD_PROBE(squadRecords)
    VD_PROBE(heroSeated)
    VD_PROBE(enemies)
    VD_PROBE(hitMarkers)
    VD_PROBE(comboCoins)
    VD_PROBE(remainingEnemies)
    VD_PROBE(lives)
    VD_PROBE(battleState)
    VD_PROBE(lightCooldown)
    VD_PROBE(iceCooldown)
    VD_PROBE(speedCooldown)
    VD_PROBE(lightCooldownLabel)
    VD_PROBE(iceCooldownLabel)
    VD_PROBE(speedCooldownLabel)
    VD_PROBE(livesLabel)
    VD_PROBE(remainingLabel)
    VD_PROBE(coinLabel)
    VD_PROBE(upgradeLabel)
    VD_PROBE(lightCountLabel)
    VD_PROBE(iceCountLabel)
    VD_PROBE(shoeCountLabel)
    VD_PROBE(waveClock)
    VD_PROBE(soundOn)
#undef VD_PROBE
    static void tick(GameLayer& g, float dt) {
        g.tick(dt);
    }
};

namespace bench {

using P = GameLayerProbe;
using Clock = std::chrono::steady_clock;
using engine::Vec2;

constexpr int kThreeMinutes = 3 * 60 * 60;
constexpr uint64_t kSeed = 20261222;

// The benchmark's own stage file (bench/data/level2.plist): record 1 keeps the field busy for
// three minutes, record 2 has only a far-off wave so the state a benchmark builds is all there
// is.
inline const std::string kBusyStage = "2_1";
inline const std::string kQuietStage = "2_2";

inline std::string benchDataDir() {
    return (std::filesystem::path(__FILE__).parent_path() / "data").string();
}

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A launched game in the headless driver (temporary data directory, seeded random source) with
// a five-soldier squad in one battle, played through the opening and the inn up to the first
// hero sitting in the cannon. setupSeconds() is the time from building the battle's scene to
// that hero sitting (the opening title, the pan, the inn, the squad, the pan back).
class Battle {
public:
    explicit Battle(const std::string& stage) {
        engine::DriverOptions options;
        options.assetRoot = VARDELUNE_TEST_ASSETS;
        options.seed = kSeed;
        driver_ = std::make_unique<engine::Driver>(options);
        if (!driver_->launch(app_))
            return;
        driver_->frames(1);
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(benchDataDir(), true);
        files->purgeCachedEntries();

        // A full inn of five: the new player's three soldiers and two more like them.
        SoldierFile soldiers = SoldierFile::load();
        for (int i = 0; i < 5; ++i) {
            SoldierRecord r = SoldierFile::newPlayerSlot(i % 3);
            r.unlocked.assign(
                1, '1');  // (assigning a literal trips a false -Wrestrict in GCC 12 at -O3)
            soldiers.setSlot(i, r);
        }
        if (!soldiers.save())
            return;

        const Clock::time_point start = Clock::now();
        engine::Director::getInstance()->pushScene(GameLayer::sceneForStage(stage));
        layer_ = static_cast<GameLayer*>(
            engine::Director::getInstance()->getRunningScene()->getChildByName("GameLayer"));
        if (!layer_)
            return;
        for (int i = 0; i < 600 && !P::innFaces(*layer_)[4]; ++i)
            driver_->frames(1);
        if (!P::innFaces(*layer_)[4])
            return;
        for (int slot = 0; slot < 5; ++slot)
            dragToSquad(slot);
        driver_->tap(850, 110);  // start
        for (int i = 0; i < 600 && !P::heroSeated(*layer_); ++i)
            driver_->frames(1);
        setupSeconds_ = secondsSince(start);
        ready_ = P::heroSeated(*layer_) && P::heroes(*layer_).size() == 5;
    }
    ~Battle() {
        driver_.reset();
        engine::PlatformLog::clear();
    }

    bool ready() const { return ready_; }
    double setupSeconds() const { return setupSeconds_; }
    engine::Driver& driver() { return *driver_; }
    GameLayer& layer() { return *layer_; }

private:
    void dragToSquad(int slot) {
        FaceSprite* face = P::innFaces(*layer_)[size_t(slot)];
        const Vec2 p = face->getPosition() + Vec2(20, 20);
        driver_->down(p.x, p.y);
        driver_->frames(1);
        driver_->move(600, 300);
        driver_->frames(1);
        driver_->up(600, 300);
        driver_->frames(1);
    }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
    GameLayer* layer_ = nullptr;
    bool ready_ = false;
    double setupSeconds_ = 0;
};

// Where the five heroes fly through, each over a cluster of three enemies and one ready coin.
inline Vec2 heroSpot(int k) {
    return {220.f + 150.f * float(k), 480.f};
}

// The head-up labels the busiest tick changes, in a fixed order.
inline std::vector<engine::Label*> hudLabels(GameLayer& g) {
    return {P::livesLabel(g),        P::remainingLabel(g),     P::coinLabel(g),
            P::upgradeLabel(g),      P::lightCountLabel(g),    P::iceCountLabel(g),
            P::shoeCountLabel(g),    P::lightCooldownLabel(g), P::iceCooldownLabel(g),
            P::speedCooldownLabel(g)};
}

inline std::vector<std::string> labelTexts(GameLayer& g) {
    std::vector<std::string> out;
    for (engine::Label* l : hudLabels(g))
        out.push_back(l ? l->getString() : std::string());
    return out;
}

// What the busy state holds just before the timed step.
struct Load {
    size_t liveEnemies = 0, heroesInFlight = 0, markers = 0, coins = 0;
};

inline Load loadOf(GameLayer& g) {
    Load l;
    for (const auto& e : P::enemies(g))
        l.liveEnemies += e->getState() == "live";
    for (const auto& h : P::heroes(g))
        l.heroesInFlight += h->getState() == "attack";
    l.markers = P::hitMarkers(g).size();
    l.coins = P::comboCoins(g).size();
    return l;
}

inline EnemySprite* addEnemy(GameLayer& g, const std::string& spec, Vec2 at) {
    // The battle's own entry step (makeEnemy) without the wait between entries.
    EnemySprite* e = EnemySprite::create();
    e->setData(spec, &g, false);
    e->setPosition(at);
    g.addChild(e, 1, 1);
    P::enemies(g).push_back(e);
    return e;
}

// Takes every enemy, combo picture and combo coin off the field the way the battle does (so
// whatever the battle keeps for reuse goes back to it), and frees what went.
inline void clearField(GameLayer& g) {
    for (auto& e : P::enemies(g))
        e->removeFromParent();
    P::enemies(g).clear();
    const std::vector<engine::RefPtr<ComboCoinSprite>> coins = P::comboCoins(g);
    for (const auto& c : coins)
        g.removeCoin(c.get());
    std::vector<engine::RefPtr<engine::Node>> pictures;
    for (engine::Node* n : g.getChildren())
        if (std::string(n->className()) == "ComboSprite")
            pictures.push_back(n);
    for (const auto& n : pictures)
        g.removeComboView(static_cast<ComboSprite*>(n.get()));
    engine::PlatformLog::clear();
    // Frees what was removed (the game's tick runs once on the empty field).
    engine::Director::getInstance()->stepFrame();
}

// Clears the field and sets up the busiest tick:
// - 60 live enemies: three over each hero's spot, the rest in rows below the flight paths, one
//   of them a step from the left edge (it escapes: lives and remaining labels); plus one dead
//   enemy a step above the ground (it falls: the remaining label);
// - 5 heroes freshly shot through their spots, so each hits three enemies (combos, drops);
// - 50 hit markers, so the tick's first hit clears them all (the markers left by the last
//   tick are kept and topped up, as in play);
// - 30 combo coins, 15 of them ready, five under the heroes (items 0..4: every item label);
// - the three magics cooling down (their labels count down).
inline void buildBusiest(Battle& b) {
    GameLayer& g = b.layer();
    clearField(g);

    const float mx = float(g_nMargin_x), my = float(g_nMargin_y);
    const char* kinds[] = {"1_1/20/100000", "1_2/20/100000", "1_3/20/100000", "3_1/20/100000"};
    int made = 0;
    for (int k = 0; k < 5; ++k)
        for (int i = -1; i <= 1; ++i, ++made)
            addEnemy(g, kinds[made % 4], heroSpot(k) + Vec2(6.f * float(i), 0));
    addEnemy(g, "1_1/20/100000", {mx + 0.05f, 200.f});
    ++made;
    for (int i = 0; made < 60; ++i, ++made)
        addEnemy(g, kinds[made % 4], {120.f + 56.f * float(i % 15), 150.f + 80.f * float(i / 15)});
    EnemySprite* dying = addEnemy(g, "1_1/20/10", {900.f, 100.f + my + 1.f});
    dying->hit(100, false);

    P::remainingEnemies(g) = 1000000;
    P::lives(g) = 3;
    P::battleState(g) = GameLayer::kPlaying;

    for (size_t i = P::hitMarkers(g).size(); i < 50; ++i) {
        Hit_particle* marker = Hit_particle::create();
        g.addChild(marker, 5);
        marker->particleView(1, false, {100.f + 16.f * float(i), 400.f});
        P::hitMarkers(g).push_back(marker);
    }

    for (int i = 0; i < 30; ++i) {
        const bool underHero = i < 5;
        const Vec2 at = underHero ? heroSpot(i) : Vec2(80.f + 30.f * float(i), 580.f);
        g.comboCoin(at, underHero ? i : i % 5);
        if (i < 15) {
            ComboCoinSprite* coin = P::comboCoins(g).back().get();
            coin->stopAllActions();
            coin->setScale(1.f);
            coin->setPosition(at);
            coin->Ready();
        }
    }

    P::lightCooldown(g) = 600;  // the tick turns it to 599: "9" seconds shown
    P::iceCooldown(g) = 600;
    P::speedCooldown(g) = 600;
    for (engine::Label* l : {P::lightCooldownLabel(g), P::iceCooldownLabel(g),
                             P::speedCooldownLabel(g), P::livesLabel(g), P::remainingLabel(g)}) {
        l->setString("--");
        l->setVisible(true);
    }

    const PArray& records = P::squadRecords(g);
    for (size_t k = 0; k < P::heroes(g).size(); ++k) {
        HeroSprite* hero = P::heroes(g)[k].get();
        hero->stopAllActions();
        // A fresh record: the combo count starts from 0 in every iteration.
        hero->setData(records[k].asString(), &g, P::soundOn(g), false);
        hero->setScaleX(1.f);
        hero->setRotation(30.f);
        hero->setPosition(heroSpot(int(k)));
        hero->shot(100);
    }
}

// Checks the state is what the figures claim; empty when it is.
inline std::string checkLoad(const Load& l) {
    if (l.liveEnemies != 60 || l.heroesInFlight != 5 || l.markers != 50 || l.coins != 30)
        return "busy state is " + std::to_string(l.liveEnemies) + " live enemies, " +
               std::to_string(l.heroesInFlight) + " heroes in flight, " +
               std::to_string(l.markers) + " markers, " + std::to_string(l.coins) + " coins";
    return {};
}

// The player: fires whenever a hero sits in the cannon, aiming at a random height and holding
// the finger a random number of frames (the gauge swings meanwhile). Its numbers come from its
// own seeded source, so the game's random draws are those of a run with these touches.
class Bot {
public:
    explicit Bot(uint64_t seed) : random_(engine::makeSeededRandom(seed)) {}
    void step(Battle& b) {
        GameLayer& g = b.layer();
        if (holding_ > 0) {
            b.driver().move(300, aimY_);
            if (--holding_ == 0) {
                b.driver().up(300, aimY_);
                ++shots_;
            }
            return;
        }
        if (!P::heroSeated(g))
            return;
        // Low rotations with a gauge held near full reach the whole field.
        aimY_ = 180.f + float(random_->next() % 240);
        holding_ = 50 + int(random_->next() % 50);
        b.driver().down(300, aimY_);
    }
    int shots() const { return shots_; }

private:
    std::unique_ptr<engine::RandomSource> random_;
    float aimY_ = 0.f;
    int holding_ = 0;
    int shots_ = 0;
};

}  // namespace bench
