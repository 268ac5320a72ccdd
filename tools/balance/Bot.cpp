#include "Bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Ballistics.h"
#include "BattleProbe.h"
#include "battle/EnemySprite.h"
#include "battle/HeroSprite.h"
#include "engine/driver/Driver.h"
#include "engine/platform/Random.h"

namespace balance {

using P = GameLayerProbe;

namespace {

// How far ahead the bot foresees the field, in frames.
constexpr int kHorizon = 420;
// The hit box is shrunk by this much so that a frame's rounding never turns a hit to a miss.
constexpr float kMargin = 3.f;
// The battle's tick (hit tests, then enemy moves) runs before a flying hero's own step each
// frame, so the hero's m-th position meets the enemy after hold + m of its moves: one more
// than the frames counted from the hero's launch.
constexpr int kEnemyLead = 1;
// A teleporter flies 60 to 258 units after landing before it jumps again (60 to 158 after
// entering at x 1000); the bot weighs a hit by the chance it has not jumped yet.
constexpr float kTeleportSafe = 60.f;
constexpr float kTeleportLast = 258.f;
constexpr float kTeleportFirstLast = 158.f;
constexpr float kEntryX = 1000.f;
constexpr int kHitStun = 60;
constexpr int kStunnerHang = 150;

// Magic buttons (centre of each) and when the careful bot presses them.
constexpr float kLightX = 760, kIceX = 880, kSpeedX = 640, kMagicY = 46;
constexpr float kLightEdge = 260.f;
constexpr float kIceEdge = 330.f;

constexpr float kAimX = 480.f;

}  // namespace

struct Bot::Foe {
    const EnemySprite* sprite = nullptr;
    float r = 50;  // half the hit box
    int hp = 1;
    int prop = 1;
    bool boss = false;
    bool armoured = false;
    // After t enemy moves: position, and how likely a hero's hit would count (0: not at all,
    // as while it is stunned; less than 1 where a teleporter may have jumped by then).
    std::vector<float> x, y;
    std::vector<float> chance;
};

Bot::Bot(engine::Driver& driver, GameLayer& battle, BotKind kind, uint64_t seed)
    : driver_(driver), battle_(battle), kind_(kind), random_(engine::makeSeededRandom(seed)) {}

Bot::~Bot() = default;

void Bot::tap(float x, float y) {
    driver_.down(x, y);
    driver_.up(x, y);
}

void Bot::step() {
    if (P::battleState(battle_) != GameLayer::kPlaying)
        return;
    if (holding_ > 0) {
        if (--holding_ == 0) {
            driver_.up(kAimX, fingerY_);
            ++shots_;
        }
        return;
    }
    // Teleporters: note where each one reappears.
    for (const auto& e : P::enemies(battle_)) {
        const bool jumping = e->getState() == "teleportStart" || e->getState() == "teleportEnd";
        auto seen = appearedAt_.find(e.get());
        if (seen == appearedAt_.end())
            appearedAt_[e.get()] = e->getPositionX();
        else if (wasJumping_[e.get()] && !jumping)
            seen->second = e->getPositionX();
        wasJumping_[e.get()] = jumping;
    }
    if (kind_ == BotKind::Careful && tryMagic())
        return;
    if (!P::heroSeated(battle_) || P::cannonSeat(battle_).empty())
        return;
    if (kind_ == BotKind::Careless) {
        fireCareless();
        return;
    }
    if (P::waveClock(battle_) < nextThink_)
        return;
    chooseAndFire();
}

bool Bot::tryMagic() {
    float nearest = 1e9f;
    int nearCount = 0;
    for (const auto& e : P::enemies(battle_)) {
        if (e->isBoss() || e->getState() == "die")
            continue;
        const float x = e->getPositionX();
        nearest = std::min(nearest, x);
        nearCount += x < 450.f;
    }
    const bool lightReady = P::lightCooldown(battle_) == 0 && P::lightCount(battle_) > 0;
    const bool iceReady = P::iceCooldown(battle_) == 0 && P::iceCount(battle_) > 0;
    if (nearest < kLightEdge && lightReady) {
        tap(kLightX, kMagicY);
        ++magicUsed_[1];
        return true;
    }
    if (nearest < kIceEdge && iceReady && (!lightReady || nearCount >= 2) &&
        P::lightCooldown(battle_) < 540) {
        tap(kIceX, kMagicY);
        ++magicUsed_[2];
        return true;
    }
    // The shoe while the line is empty and heroes are still walking back.
    if (P::squad(battle_).empty() && P::cannonSeat(battle_).empty() &&
        P::speedCooldown(battle_) == 0 && P::shoeCount(battle_) > 0) {
        int walking = 0;
        for (const auto& h : P::heroes(battle_))
            walking += h->isLanded() && h->getPositionX() > 300.f;
        if (walking >= 2 && !P::enemies(battle_).empty()) {
            tap(kSpeedX, kMagicY);
            ++magicUsed_[3];
            return true;
        }
    }
    return false;
}

void Bot::fireCareless() {
    fingerY_ = float(100 + random_->next() % 441);
    holding_ = 40 + int(random_->next() % 61);
    driver_.down(kAimX, fingerY_);
}

void Bot::buildFoes() {
    foes_.clear();
    const int now = P::waveClock(battle_);
    std::erase_if(claims_, [now](const Claim& c) { return c.frame + kHitStun < now; });
    for (const auto& e : P::enemies(battle_)) {
        const std::string& state = e->getState();
        if (state == "die" || state == "teleportStart")
            continue;
        Foe f;
        f.sprite = e.get();
        f.r = e->getContentSize().width * 0.5f + (e->getScale() > 1.f ? 10.f : 0.f);
        f.hp = e->getHitPoints();
        f.prop = e->getProp();
        f.boss = e->isBoss();
        f.armoured = e->isArmoured();
        // Hits expected from heroes in the air: stunned from then on, lower hit points.
        struct Pending {
            int t;
            bool lethal;
        };
        std::vector<Pending> pending;
        bool armour = f.armoured;
        int hp = f.hp;
        for (const Claim& c : claims_) {
            if (c.enemy.get() != e.get() || c.frame < now)
                continue;
            if (armour)
                armour = false;
            else
                hp -= c.damage;
            pending.push_back({c.frame - now, hp <= 0});
        }
        if (!pending.empty() && pending.back().lethal && pending.back().t < 30)
            continue;  // as good as dead
        f.hp = hp;
        f.armoured = armour;

        const float pace = float(e->getSpeed()) * 0.02f;
        const bool climber = e->getKind() == 3 && e->getProp() == 4;
        const bool teleporter = e->getKind() == 1 && e->getProp() == 4;
        float vy = e->getVerticalSpeed();
        float x = e->getPositionX(), y = e->getPositionY();
        int stun = state == "hit" ? e->getStunFrames() : 0;
        int knock = state == "hit" ? e->getKnockBackFrames() : 0;
        int ice = e->getLook() == "ice" ? e->getIceFrames() : 0;
        const float landX = teleporter ? appearedAt_[e.get()] : 0.f;
        const float lastD = landX >= kEntryX - 1.f ? kTeleportFirstLast : kTeleportLast;
        size_t next = 0;
        f.x.resize(kHorizon);
        f.y.resize(kHorizon);
        f.chance.resize(kHorizon);
        bool dead = false;
        for (int t = 0; t < kHorizon; ++t) {
            while (next < pending.size() && pending[next].t == t) {
                stun = kHitStun;
                dead = dead || pending[next].lethal;
                ++next;
            }
            f.x[size_t(t)] = x;
            f.y[size_t(t)] = y;
            float chance = !dead && stun == 0 && x > 0.f ? 1.f : 0.f;
            if (teleporter && chance > 0.f) {
                const float d = landX - x;
                if (d > kTeleportSafe)
                    chance = std::clamp((lastD - d) / (lastD - kTeleportSafe), 0.f, 1.f);
            }
            f.chance[size_t(t)] = chance;
            // One enemy move (EnemySprite::Reposition).
            if (stun > 0) {
                --stun;
                if (knock > 0) {
                    --knock;
                    if (ice == 0)
                        x -= 3.f;
                }
            } else if (ice > 0) {
                --ice;
            } else {
                x -= pace;
                y += vy;
                if (climber) {
                    if (y > 600.f)
                        vy = -pace;
                    else if (y < 400.f)
                        vy = pace;
                }
            }
        }
        foes_.push_back(std::move(f));
    }
}

Bot::Shot Bot::evaluate(int k, int hold, const HeroSprite& hero) const {
    Shot shot;
    shot.k = k;
    shot.hold = hold;
    const int type = hero.getType();
    const float inset = float(hero.getLength());
    const int power = hero.getPower();
    Flight f = launch(k, powerAfterHold(hold, P::cannonType(battle_)));
    std::vector<char> done(foes_.size(), 0);
    double value = 0;
    int hang = 0;
    int t = hold + kEnemyLead;
    int frames = 0;
    for (; t < kHorizon; ++t) {
        if (hang > 0) {
            --hang;
        } else {
            ++frames;
            if (!f.step())
                break;
        }
        for (size_t i = 0; i < foes_.size(); ++i) {
            const Foe& foe = foes_[i];
            const float box = foe.r - inset - kMargin;
            const float chance = foe.chance[size_t(t)];
            if (done[i] || box <= 0 || chance <= 0.f)
                continue;
            if (std::fabs(f.x - foe.x[size_t(t)]) >= box ||
                std::fabs(f.y - foe.y[size_t(t)]) >= box)
                continue;
            done[i] = 1;
            shot.hits.push_back({i, t, chance});
            // What the hit is worth: more for enemies near the edge and for bosses.
            const float ex = foe.x[size_t(t)];
            double urgency = 1.0 + 2.0 * std::clamp((700.0 - ex) / 700.0, 0.0, 1.0);
            if (foe.boss)
                urgency *= 2.0;
            if (foe.armoured) {
                value += 0.6 * urgency * chance;
            } else {
                const int dealt = std::min(power, foe.hp);
                value +=
                    chance * urgency *
                    (double(dealt) / double(std::max(power, 1)) + (power >= foe.hp ? 0.6 : 0.0));
            }
            // The enemy's reaction to the hero.
            if (foe.prop == 7 && type == 2)
                f.vx = f.vy = 0.f;
            else if (foe.prop == 6)
                hang = kStunnerHang;
            else if (foe.prop == 5 && f.vx > 0.f && type != 3)
                f.vx = -f.vx;
        }
    }
    if (shot.hits.empty())
        return shot;
    // Sooner is better: the hero's whole round trip until it can be fired again.
    const int walk = walkFrames(std::max(f.x, 0.f), hero.getWalkSpeed(), false);
    shot.score = value - 0.0004 * double(hold + frames + std::min(walk, 2000)) -
                 0.002 * double(shot.hits.front().t);
    return shot;
}

void Bot::recordClaims(const Shot& shot, const HeroSprite& hero) {
    const int now = P::waveClock(battle_);
    for (const Shot::Hit& h : shot.hits) {
        if (h.chance < 0.5f)
            continue;
        const Foe& foe = foes_[h.foe];
        for (const auto& e : P::enemies(battle_))
            if (e.get() == foe.sprite)
                claims_.push_back({e, now + h.t, hero.getPower(), foe.armoured});
    }
}

void Bot::chooseAndFire() {
    const auto start = std::chrono::steady_clock::now();
    const HeroSprite& hero = *P::cannonSeat(battle_).front();
    buildFoes();
    Shot best;
    if (!foes_.empty()) {
        const int longest = longestRisingHold(P::cannonType(battle_));
        // Coarse grid, then a closer look around the best few.
        std::vector<Shot> coarse;
        for (int k = 6; k <= 86; k += 4)
            for (int hold = 16; hold <= longest; hold += 5) {
                Shot s = evaluate(k, hold, hero);
                if (s.hitsAnything())
                    coarse.push_back(std::move(s));
            }
        std::sort(coarse.begin(), coarse.end(),
                  [](const Shot& a, const Shot& b) { return a.score > b.score; });
        if (!coarse.empty())
            best = coarse.front();
        for (size_t c = 0; c < std::min<size_t>(coarse.size(), 3); ++c)
            for (int dk = -2; dk <= 2; ++dk)
                for (int dh = -2; dh <= 2; ++dh) {
                    const int k = coarse[c].k + dk, hold = coarse[c].hold + dh;
                    if ((dk == 0 && dh == 0) || k < 1 || k > 89 || hold < 1 || hold > longest)
                        continue;
                    Shot s = evaluate(k, hold, hero);
                    if (s.hitsAnything() && s.score > best.score)
                        best = std::move(s);
                }
    }
    thinking_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!best.hitsAnything()) {
        nextThink_ = P::waveClock(battle_) + 4;
        return;
    }
    recordClaims(best, hero);
    fingerY_ = fingerHeightFor(best.k);
    holding_ = best.hold;
    driver_.down(kAimX, fingerY_);
}

}  // namespace balance
