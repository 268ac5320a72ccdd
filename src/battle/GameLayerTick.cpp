// The battle tick: waves, entry, aim, the hits of flying heroes on enemies and combo coins,
// enemy moves and the magic cooldowns, once per frame; and the combo pictures and coins.

#include <algorithm>
#include <charconv>
#include <string_view>

#include "battle/ComboCoinSprite.h"
#include "battle/ComboSprite.h"
#include "battle/EnemySprite.h"
#include "battle/GameLayer.h"
#include "battle/HeroSprite.h"
#include "battle/Hit_particle.h"
#include "battle/PowerChargeBar.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"

using engine::Vec2;

namespace {

// More markers than this and all of them go: it bounds the marker nodes of a long battle.
constexpr size_t kMaxHitMarkers = 50;

// Combo pictures by d = r mod 100: the first row whose upper bound d does not exceed.
struct ComboPicture {
    int upTo;
    const char* file;
};
constexpr ComboPicture kComboPictures[] = {
    {10, "combo_bg-hd_7.png"},   {21, "combo_bg-hd_7_1.png"}, {32, "combo_bg-hd_7_2.png"},
    {43, "combo_bg-hd_7_3.png"}, {54, "combo_bg-hd_7_4.png"}, {65, "combo_bg-hd_7_5.png"},
    {76, "combo_bg-hd_7_6.png"}, {87, "combo_bg-hd_7_7.png"}, {99, "combo_bg-hd_7_8.png"},
};

// "<prefix><count>" in `buffer`, without printf: a pick-up changes a counter on every hit.
std::string_view countText(char (&buffer)[24], std::string_view prefix, int count) {
    prefix.copy(buffer, prefix.size());
    const auto end = std::to_chars(buffer + prefix.size(), buffer + sizeof buffer, count).ptr;
    return {buffer, size_t(end - buffer)};
}

// Strictly inside the square of half side `half` around `centre`, shrunk by `inset` on every
// side (computed in this order, so the edges fall where they always did).
bool isInsideBox(Vec2 point, Vec2 centre, float half, float inset = 0.f) {
    return centre.x - half + inset < point.x && point.x < centre.x + half - inset &&
           centre.y - half + inset < point.y && point.y < centre.y + half - inset;
}

// An enemy's hit box: half its width, 10 more for an enlarged one.
float enemyHalfSize(const EnemySprite& enemy) {
    return enemy.getContentSize().width * 0.5f + (enemy.getScale() > 1.0f ? 10.f : 0.f);
}

// How a hero reacts to the enemy it hit, by the enemy's property.
void reactToEnemy(HeroSprite& hero, int property) {
    switch (property) {
        case 7:
            hero.reBound_down();
            break;
        case 6:
            hero.light();
            break;
        case 5:
            hero.reBound();
            break;
        default:
            break;
    }
}

}  // namespace

// Once per frame, from the first jump into the cannon until the battle is left or rebuilt.
void GameLayer::tick(float) {
    tickWaves();      // 1. waves
    makeEnemy();      // 2. entry
    tickAim();        // 3. aim
    tickHeroes();     // 4. hits
    moveEnemies();    // 5. moves
    tickCooldowns();  // 6. cooldowns
}

// The wave clock queues the next wave when its time comes.
void GameLayer::tickWaves() {
    waveClock += 1;
    if (waveClock == nextWaveTime)
        addEnemy();
}

// The swinging gauge and the cannon, while a seated hero is being charged.
void GameLayer::tickAim() {
    if (heroSeated && charging) {
        powerGauge->updateBar();
        cannonRotate();
    }
}

// Every flying hero against the enemies, then against the combo coins. A local reference
// keeps each sprite alive while it reacts.
void GameLayer::tickHeroes() {
    for (size_t h = 0; h < heroes.size(); ++h) {
        const engine::RefPtr<HeroSprite> hero = heroes[h];
        if (hero->getState() != "attack")
            continue;
        hitEnemies(hero.get());
        pickUpCoins(hero.get());
    }
}

void GameLayer::hitEnemies(HeroSprite* hero) {
    for (size_t e = 0; e < enemies.size(); ++e) {
        // Only an enemy that is hit is held (its reference count written): the miss of every
        // other enemy only reads it.
        EnemySprite* candidate = enemies[e].get();
        const Vec2 ep = candidate->getPosition();
        const float inset = float(hero->getLength());
        if (!isInsideBox(hero->getPosition(), ep, enemyHalfSize(*candidate), inset) ||
            candidate->getState() != "live")
            continue;
        const engine::RefPtr<EnemySprite> enemy = candidate;
        enemy->hit(hero->getPower(), soundOn);
        hero->addComboCount(ep);
        reactToEnemy(*hero, enemy->getProp());
        Hit_particle* marker = Hit_particle::create();
        addChild(marker, 5);
        marker->particleView(hero->getType(), soundOn, ep);
        addHitMarker(marker, 5);
    }
}

void GameLayer::pickUpCoins(HeroSprite* hero) {
    for (size_t c = 0; c < comboCoins.size(); ++c) {
        const engine::RefPtr<ComboCoinSprite> coin = comboCoins[c];
        const Vec2 cp = coin->getPosition();
        if (!isInsideBox(hero->getPosition(), cp, coin->getContentSize().width * 0.5f) ||
            !coin->isReady())
            continue;
        pickUpItem(coin->getItemNum());
        coin->hit(soundOn);
        Hit_particle* marker = Hit_particle::create();
        addChild(marker, 9);
        marker->particleView(3, false, cp);
        addHitMarker(marker, 9);
    }
}

// An enemy that removed itself (a fall) leaves its place to the next one; after an escape
// the next enemy waits for the following frame. The enemies that went leave empty slots, and
// the walk closes them as it passes (the enemies that stay keep their order), so a removal
// adds no pass over the list.
void GameLayer::moveEnemies() {
    walkingEnemies = true;
    emptiedBehind = 0;
    bool emptiedPassed = false;
    // Enemies still to pass over: what erasing at once would have shifted past the walk.
    size_t skip = 0;
    // The first `kept` slots hold the walked enemies that stay, in their order.
    size_t kept = 0;
    for (walkedSlot = 0; walkedSlot < enemies.size(); ++walkedSlot) {
        if (!enemies[walkedSlot])
            continue;
        if (skip > 0) {
            skip -= 1;
        } else {
            const engine::RefPtr<EnemySprite> enemy = enemies[walkedSlot];
            emptiedBehind = 0;
            const bool removedSelf = enemy->Reposition();
            const bool gone = walkedSlot >= enemies.size() || enemies[walkedSlot] != enemy;
            const size_t advance = removedSelf && gone ? 0 : 1;
            skip = advance + emptiedBehind + (gone ? 1 : 0) - 1;
            emptiedPassed = emptiedPassed || emptiedBehind > 0;
            if (walkedSlot >= enemies.size())
                break;
        }
        if (enemies[walkedSlot]) {
            if (kept != walkedSlot)
                enemies[kept] = std::move(enemies[walkedSlot]);
            kept += 1;
        }
    }
    walkingEnemies = false;
    if (kept < enemies.size())
        enemies.resize(kept);
    // An enemy taken out behind the walk (none is, in play) left a slot it has passed.
    if (emptiedPassed)
        std::erase(enemies, nullptr);
}

void GameLayer::dropEnemy(EnemySprite* enemy) {
    if (!walkingEnemies) {
        std::erase_if(enemies,
                      [enemy](const engine::RefPtr<EnemySprite>& e) { return e == enemy; });
        return;
    }
    if (walkedSlot < enemies.size() && enemies[walkedSlot] == enemy) {
        enemies[walkedSlot] = nullptr;
        return;
    }
    // Some other enemy than the walked one: its slot empties too, and the walk learns how many
    // of the emptied ones it had already passed.
    for (size_t i = 0; i < enemies.size(); ++i)
        if (enemies[i] == enemy) {
            enemies[i] = nullptr;
            emptiedBehind += i < walkedSlot ? 1 : 0;
        }
}

void GameLayer::addHitMarker(Hit_particle* marker, int) {
    hitMarkers.push_back(marker);
    if (hitMarkers.size() > kMaxHitMarkers) {
        for (auto& m : hitMarkers)
            Hit_particle::recycle(m.get());
        hitMarkers.clear();
    }
}

void GameLayer::pickUpItem(int item) {
    char text[24];
    switch (item) {
        case 0:
            coinItems += 1;
            coinLabel->setString(countText(text, "x ", coinItems));
            break;
        case 4:
            upgradeItems += 1;
            upgradeLabel->setString(countText(text, "x ", upgradeItems));
            break;
        case 1:
        case 2:
        case 3: {
            int& count = item == 1 ? lightCount : item == 2 ? iceCount : shoeCount;
            engine::Label* countLabel = item == 1   ? lightCountLabel
                                        : item == 2 ? iceCountLabel
                                                    : shoeCountLabel;
            engine::Label* cooldownLabel = item == 1   ? lightCooldownLabel
                                           : item == 2 ? iceCooldownLabel
                                                       : speedCooldownLabel;
            count += 1;
            countLabel->setString(countText(text, "", count));
            if (count == 1 && !cooldownLabel->isVisible())
                setMagicButtonPicture(item, true);
            break;
        }
        default:
            break;
    }
}

void GameLayer::combo(int count, HeroSprite*, Vec2 position) {
    const int d = int(engine::random32() % 100);
    const char* file = kComboPictures[std::size(kComboPictures) - 1].file;
    for (const ComboPicture& p : kComboPictures) {
        if (d <= p.upTo) {
            file = p.file;
            break;
        }
    }
    ComboSprite* view = ComboSprite::create(file);
    view->setScale(0);
    view->setAnchorPoint({0.5f, 0.5f});
    view->setPosition(std::min(position.x, 900.f), position.y + 30);
    addChild(view, 5);
    view->animate(count, this);
}

void GameLayer::comboCoin(Vec2 position, int item) {
    ComboCoinSprite* coin = ComboCoinSprite::create();
    coin->setPosition(std::min(position.x, 920.f), position.y);
    coin->startAni(this, item);
    addChild(coin, 9);
    comboCoins.push_back(coin);
}

void GameLayer::removeComboView(ComboSprite* comboSprite) {
    if (comboSprite)
        ComboSprite::recycle(comboSprite);
}

void GameLayer::removeCoin(ComboCoinSprite* comboCoin) {
    const engine::RefPtr<ComboCoinSprite> keep = comboCoin;
    ComboCoinSprite::recycle(comboCoin);
    std::erase(comboCoins, keep);
}

void GameLayer::totalComboCount(int n) {
    comboTotal += n;
}
