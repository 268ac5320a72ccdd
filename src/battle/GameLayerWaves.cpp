// Waves: the wave clock queues a wave's enemies, and they enter one by one from the right.

#include "app/Util2.h"
#include "battle/EnemySprite.h"
#include "battle/GameLayer.h"
#include "engine/platform/Random.h"

namespace {
// Ticks between two enemies entering; the first of a battle enters sooner (set at the start).
constexpr int kSpawnInterval = 60;
}  // namespace

void GameLayer::addEnemy() {
    const auto& waves = stageRecord[3].items();
    if (size_t(waveIndex) >= waves.size())
        return;
    const std::string& spec = waves[size_t(waveIndex)].items()[1].asString();
    for (const std::string& group : Util2::split(spec, "/")) {
        const std::vector<std::string> f = Util2::split(group, ",");
        if (f.size() != 4)
            continue;
        const int copies = str2int(f[1]);
        for (int i = 0; i < copies; ++i)
            spawnQueue.push_back(
                format_string("%s/%s/%s", f[0].c_str(), f[2].c_str(), f[3].c_str()));
    }
    waveIndex += 1;
    if (size_t(waveIndex) < waves.size())
        nextWaveTime = 60 * waves[size_t(waveIndex)].items()[0].asInt();
}

void GameLayer::makeEnemy() {
    if (spawnQueue.empty())
        return;
    if (--spawnCountdown != 0)
        return;
    const std::string spec = spawnQueue.front();
    spawnQueue.erase(spawnQueue.begin());
    EnemySprite* enemy = EnemySprite::create();
    enemy->setData(spec, this, false);
    const uint32_t r = engine::random32();
    enemy->setPosition(1000.f, 200.f + 2.f * float(r % 200));
    addChild(enemy, 1, 1);
    enemies.push_back(enemy);
    spawnCountdown = kSpawnInterval;
}
