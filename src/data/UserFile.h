#pragma once
// USER.plist: the player's name, coins, furthest stage, identity, gems and review state.

#include "data/SaveFiles.h"
#include "data/SaveRecord.h"

// A campaign stage "%d_%d" of map and level (map 0: a challenge mode, its number as level).
struct StageKey {
    int map = 1;
    int level = 1;
    bool operator==(const StageKey&) const = default;
    // Split on "_"; a text without two parts reads as 1_1.
    static StageKey parse(const std::string& text);
    std::string toString() const;
};

class UserFile : public SaveRecord {
public:
    enum Field : size_t { kPlayerName, kCoins, kTopStage, kUserId, kGems, kRateState };

    static UserFile load() { return UserFile(); }

    // No USER.plist (or an empty one): there is no player yet.
    bool isEmpty() const { return values().empty(); }

    const std::string& playerName() const { return field(kPlayerName); }
    int coins() const { return intField(kCoins); }
    void setCoins(int coins) { setIntField(kCoins, coins); }
    StageKey topStage() const { return StageKey::parse(field(kTopStage)); }
    // Stores the stage only when it lies beyond the stored one; true when it did.
    bool raiseTopStage(StageKey stage);
    const std::string& userId() const { return field(kUserId); }
    int gems() const { return intField(kGems); }
    void setGems(int gems) { setIntField(kGems, gems); }
    // Any value other than one reading as 0 means the player was asked for a review.
    bool isRated() const { return intField(kRateState) != 0; }
    void setRateState(const std::string& state) { setField(kRateState, state); }

private:
    UserFile() : SaveRecord(kUserFile, newplayer::user("", "")) {}
};
