#pragma once
// Where the soldier shop puts its nodes, shared by its two source files. Every position is in
// design units, anchored at the node's lower left unless said, before the screen margins.

#include "engine/core/Types.h"

namespace shoplayout {

constexpr engine::Vec2 kLowerLeft{0.f, 0.f};
constexpr engine::Vec2 kCentre{0.5f, 0.5f};

// The frame.
constexpr engine::Vec2 kBackButton{820, 574};
constexpr engine::Vec2 kGeneralTab{244, 206};
constexpr engine::Vec2 kHeroTab{484, 206};
constexpr engine::Vec2 kRefreshButton{4, 194};
constexpr engine::Vec2 kPrevButton{-10, 70};
constexpr engine::Vec2 kNextButton{864, 70};
constexpr engine::Vec2 kCoinCounter{0, 574};
constexpr int kFrameZ = 1;
constexpr int kNextButtonZ = 3;

// Stock slot k (1..5) at (74 + 164 (k - 1), 46).
inline engine::Vec2 stockSlot(int k) {
    return {74.f + 164.f * float(k - 1), 46.f};
}
// Inn slot i (1..9): five across the top row, four below, set in by half a slot.
inline engine::Vec2 innSlot(int i) {
    const int row = (i - 1) / 5, column = (i - 1) % 5;
    return {28.f + float(column) * 184.f + float(row) * 96.f, 428.f - float(row) * 154.f};
}
constexpr int kFaceZ = 1;

// The box and its buttons: built hidden, placed per box.
constexpr engine::Vec2 kBoxFirst{480, 320};
constexpr engine::Vec2 kOkFirst{502, 170};
constexpr engine::Vec2 kCancelFirst{252, 170};
constexpr engine::Vec2 kPriceLabel{690, 280};
constexpr engine::Vec2 kSellBox{0, 0};
constexpr engine::Vec2 kSellOk{650, 140};
constexpr engine::Vec2 kSellCancel{372, 140};
constexpr engine::Vec2 kNoMoneyFromDrop{0, 0};
constexpr engine::Vec2 kNoMoneyCentred{480, 320};
constexpr engine::Vec2 kNoMoneyOk{510, 230};
constexpr int kBoxZ = 3;
constexpr int kBoxButtonZ = 4;

// The unlock button, and where the hidden one sits once every slot is open.
constexpr engine::Vec2 kUnlockButton{860, 194};
constexpr engine::Vec2 kUnlockHidden{860, 200};

// A picked-up soldier: the figure floats 80 above the icon or finger; the large figure of the
// sell box.
constexpr float kDragLift = 80.f;
constexpr int kDragZ = 2;
constexpr engine::Vec2 kBuyPreview{400, 210};
constexpr engine::Vec2 kSellPreview{410, 230};
constexpr int kPreviewZ = 5;

}  // namespace shoplayout
