#pragma once
// What the bot sees of a running battle: the same things a player sees on the screen (where
// each enemy is and what it is doing, who sits in the cannon, the magic buttons' counts and
// cooldowns) read straight from the battle instead of from pixels. The bot never changes the
// battle through it; it plays by touches only.

#include "battle/GameLayer.h"

struct GameLayerProbe {
#define VD_PROBE(field)                      \
    static const auto& field(GameLayer& g) { \
        return g.field;                      \
    }
    VD_PROBE(innPanel)
    VD_PROBE(innFaces)
    VD_PROBE(squad)
    VD_PROBE(cannonSeat)
    VD_PROBE(heroes)
    VD_PROBE(started)
    VD_PROBE(heroSeated)
    VD_PROBE(enemies)
    VD_PROBE(spawnQueue)
    VD_PROBE(remainingEnemies)
    VD_PROBE(waveClock)
    VD_PROBE(lives)
    VD_PROBE(battleState)
    VD_PROBE(lightCount)
    VD_PROBE(lightCooldown)
    VD_PROBE(iceCount)
    VD_PROBE(iceCooldown)
    VD_PROBE(shoeCount)
    VD_PROBE(speedCooldown)
    VD_PROBE(cannonType)
    VD_PROBE(comboTotal)
    VD_PROBE(coinItems)
    VD_PROBE(upgradeItems)
    VD_PROBE(stageRefused)
    VD_PROBE(startButton)
#undef VD_PROBE
};
