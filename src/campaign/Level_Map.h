#pragma once
// One page of the campaign map: the map's ten level points with their stars, the boss picture
// and name and the boss reward still to be paid, or the locked page of a map not open yet.

#include <string>

#include "data/PList.h"
#include "engine/core/Types.h"
#include "engine/render/Sprite.h"

class Campaign_Map;

class Level_Map final : public engine::Sprite {
public:
    static constexpr int kLevels = 10;
    // Point states.
    static constexpr int kCleared = 0;
    static constexpr int kCurrent = 1;
    static constexpr int kLocked = 2;
    // A point's square: its lower-left corner is the point's position.
    static constexpr float kPointSize = 106.f;

    static Level_Map* create();
    const char* className() const override { return "Level_Map"; }

    // An open page from the map's progress array (one star count per cleared level).
    void setData(const PValue& progress, int map, Campaign_Map* campaign);
    // A locked page; the text is always "noData" and is not shown.
    void noData(const std::string& text, int map, Campaign_Map* campaign);
    // Level point `index` (0..9) in state kCleared, kCurrent or kLocked.
    void makePoint(int index, int state, int stars);

    int getMapNumber() const { return map_; }
    // Where level point `index` (0..9) sits on the screen.
    static engine::Vec2 pointPosition(int index);
    // The boss of map 1..15; "level %d" of the number for any other.
    static std::string bossName(int map);

private:
    // Title, boss name and boss reward: shared by open and locked pages.
    void addLabels(int map);

    Campaign_Map* campaign_ = nullptr;  // not owned
    int map_ = 0;
};
