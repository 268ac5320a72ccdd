#pragma once
// The ranking board: one RankSprite per row of the answer, rank 1 at the top, 80 units apart.
// The ranking screen moves the whole board up and down to scroll it.

#include <string>
#include <vector>

#include "engine/core/Scene.h"

class RankSprite;

class Rank_Board final : public engine::Layer {
public:
    static constexpr float kFirstRowY = 412.f;
    static constexpr float kRowGap = 80.f;

    static Rank_Board* create();
    const char* className() const override { return "Rank_Board"; }

    // Builds one row per answer row, in rank order.
    void setData(const std::vector<std::string>& rows);
    int getTotalCount() const { return rowCount; }
    const std::vector<RankSprite*>& getRows() const { return rows; }

    // Shows the texts of the rows that lie wholly between the canvas heights `bottom` and
    // `top` (the board's opening in the picture drawn over it) and hides the others, which
    // would sit under that picture.
    void showTextsWithin(float bottom, float top);

private:
    std::vector<RankSprite*> rows;  // children
    int rowCount = 0;
};
