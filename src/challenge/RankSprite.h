#pragma once
// One row of the ranking board: its background by rank, the heroes' faces with their levels,
// the flag of the player's country, the name, the score and (from rank 4 on) the rank number.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Types.h"

namespace engine {
class Label;
}
namespace ranking {
struct Hero;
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
    void addFaces(const std::vector<ranking::Hero>& heroes);
    // A text fitted into its room.
    void addText(engine::Vec2 position, float size, engine::Color3B colour, engine::Vec2 anchor,
                 engine::Size room, const std::string& text, const char* name);

    std::vector<engine::Label*> texts_;  // children
};
