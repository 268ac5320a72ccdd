/*
 * Stacks one row per answer string downward and decides label by label which texts may show, a
 * choice that holds only for the board's position at the time of the call.
 */
#include "challenge/Rank_Board.h"

#include <algorithm>

#include "challenge/RankSprite.h"
#include "engine/render/Label.h"

Rank_Board* Rank_Board::create() {
    return engine::makeAutoreleased<Rank_Board>();
}

void Rank_Board::setData(const std::vector<std::string>& list) {
    rowCount = 0;
    for (size_t i = 1; i <= list.size(); ++i) {
        RankSprite* row = RankSprite::create();
        if (!row)
            continue;
        row->setData(list[i - 1], int(i));
        row->setAnchorPoint({0.f, 0.f});
        row->setPosition({0.f, kFirstRowY - kRowGap * float(i - 1)});
        addChild(row);
        rows.push_back(row);
        ++rowCount;
    }
}

void Rank_Board::showTextsWithin(float bottom, float top) {
    for (RankSprite* row : rows)
        for (engine::Label* label : row->texts()) {
            // The world transform includes the board's own scroll offset, so the same label can
            // pass at one position and fail at another. min and max keep the test right if the
            // transform flips the label.
            const engine::AffineTransform toCanvas = label->getNodeToWorldTransform();
            const engine::Size size = label->getContentSize();
            const float y0 = toCanvas.apply({0.f, 0.f}).y;
            const float y1 = toCanvas.apply({0.f, size.height}).y;
            label->setVisible(std::min(y0, y1) >= bottom && std::max(y0, y1) <= top);
        }
}
