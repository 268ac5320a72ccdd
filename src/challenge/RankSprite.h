#pragma once
// One row of the ranking board: its background by rank, the heroes' faces with their levels,
// the flag of the player's country, the name, the score and (from rank 4 on) the rank number.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {
class Label;
}

class RankSprite final : public engine::Layer {
public:
    static RankSprite* create();
    const char* className() const override { return "RankSprite"; }

    // Builds the row from its answer text ("country^name^score^hero^...") and its rank (1..).
    void setData(std::string_view row, int rank);
    // True when the picture can be found through the resource search list and read.
    static bool imgCheck(const std::string& name);

    // The row's texts, for the board to show only those that lie wholly in its opening.
    const std::vector<engine::Label*>& texts() const { return texts_; }

private:
    std::vector<engine::Label*> texts_;  // children
};
