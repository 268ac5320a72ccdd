#pragma once
// One headless game in which the bot plays battle after battle: the engine's headless driver
// with the game launched, the player's save files in a scratch folder, and a battle opened
// the way `--stage M_L` opens one. A battle is played from the opening through the inn (the
// bot drags its best soldiers into the squad) to the result panel, whose main button the bot
// presses, so the panel credits and saves the rewards as it does for a player.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Bot.h"
#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "data/PList.h"

class GameLayer;

namespace engine {
class Driver;
}

namespace balance {

// The player's files, by name.
struct SaveState {
    std::map<std::string, PArray> files;
    // The new player's files (as the name entry makes them), with music and sound off and the
    // tutorial marked as played.
    static SaveState newPlayer();
};

struct BattleOutcome {
    bool played = false;    // the battle was opened
    bool refused = false;   // the stage file could not be played
    bool timedOut = false;  // still playing at the frame limit
    bool won = false;
    int lives = 0;
    int frames = 0;  // battle clock (waveClock) at the end
    int coinsEarned = 0;
    int gemsEarned = 0;
    int combos = 0;
    int score = 0;  // combos + 2 x frames, the challenge score
    int shots = 0;
    int magic[4] = {0, 0, 0, 0};
    int squadSize = 0;
    // How near the battle came to being lost: the most, over the battle, of how far across the
    // field (0 at x 1000, 1 at the edge) an enemy came, times the lives its escape takes (a
    // boss: all three).
    float threat = 0;
    double botSeconds = 0;
};

class Arena {
public:
    // The stage files come from `stageDir` when given (else the game's assets); `dataDir`
    // empty: a fresh scratch folder for the save files (in memory when /dev/shm is there).
    explicit Arena(const std::string& stageDir = {}, const std::string& dataDir = {});
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    bool ready() const { return ready_; }
    // Replaces the player's files by `state` (files it does not name are removed).
    void load(const SaveState& state);
    SaveState save() const;
    // Plays one battle of `stage` ("M_L", map 0 for a challenge) on `seed`.
    // `everyFrame`, when given, runs before the bot's touches of each frame of the fight (the
    // soak sends the app to the background and back from there).
    BattleOutcome play(const std::string& stage, uint64_t seed, BotKind kind,
                       int frameLimit = 60 * 60 * 30,
                       const std::function<void(GameLayer&)>& everyFrame = {});
    engine::Driver& driver() { return *driver_; }

private:
    void backToBase();
    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
    std::string scratch_;
    bool ready_ = false;
};

// The order in which the bot takes soldiers: the most damage per round trip first.
double soldierValue(const std::string& soldierString);

}  // namespace balance
