#pragma once
// The panels' layout tables, shared by the GameEnd .cpp files only. Positions are design
// coordinates from the bottom-left of the play area, anchor (0, 0); the letterbox margin is
// added when a node is placed.

#include "campaign/GameEnd.h"
#include "engine/core/Types.h"

class SaveGroup;
class UserFile;

namespace gameend {

struct Layout {
    struct Place {
        const char* picture;  // nullptr: the panel has no such element
        engine::Vec2 position;
    };
    Place background;
    Place main;
    Place replay;
    Place next;    // the ranking button on the challenge panel
    Place resume;  // pause panel only
    // The level strip "step_%d.png" and the current-level marker "step_current.png" at
    // x = 2 * (29.5 * (level - 1) + markerBase), y = markerY. No strip when stripShown is false.
    bool stripShown;
    engine::Vec2 strip;
    float markerBase;
    float markerY;
};

inline constexpr Layout kWinLayout{{"win_bg.png", {0.f, 0.f}},
                                   {"mainBtn.png", {110.f, 40.f}},
                                   {"replayBtn.png", {370.f, 40.f}},
                                   {"nextBtn.png", {630.f, 40.f}},
                                   {nullptr, {}},
                                   true,
                                   {182.f, 134.f},
                                   96.f,
                                   126.f};

inline constexpr Layout kLoseLayout{{"lose_bg_ad.png", {0.f, 0.f}},
                                    {"mainBtn.png", {700.f, 100.f}},
                                    {"replayBtn.png", {700.f, 10.f}},
                                    {nullptr, {}},
                                    {nullptr, {}},
                                    true,
                                    {62.f, 20.f},
                                    36.f,
                                    12.f};

inline constexpr Layout kPauseLayout{{"pause_bg_no_title.png", {0.f, 0.f}},
                                     {"mainBtn.png", {670.f, 340.f}},
                                     {"replayBtn.png", {670.f, 240.f}},
                                     {nullptr, {}},
                                     {"resumeBtn.png", {670.f, 140.f}},
                                     true,
                                     {182.f, 26.f},
                                     96.f,
                                     18.f};

inline constexpr Layout kChallengeLayout{{"challenge_end_bg_ad.png", {0.f, 0.f}},
                                         {"mainBtn.png", {110.f, 12.f}},
                                         {"rchallenge_retryBtn.png", {370.f, 12.f}},
                                         {"challenge_rankingBtn.png", {630.f, 12.f}},
                                         {nullptr, {}},
                                         false,
                                         {},
                                         0.f,
                                         0.f};

// The labels of the win panel.
inline constexpr engine::Vec2 kWinRewardLabels[3] = {
    {270.f, 360.f}, {490.f, 360.f}, {730.f, 360.f}};
inline constexpr engine::Vec2 kWinStars{370.f, 540.f};
inline constexpr engine::Vec2 kWinCoinTotal{460.f, 280.f};
inline constexpr engine::Vec2 kWinGems{460.f, 208.f};
inline constexpr engine::Vec2 kBossPictures{836.f, 280.f};

// The labels of the challenge panel.
inline constexpr engine::Vec2 kChallengeScore{780.f, 412.f};
inline constexpr engine::Vec2 kChallengeCoinItems{780.f, 364.f};
inline constexpr engine::Vec2 kChallengeCoinTotal{790.f, 250.f};
inline constexpr engine::Vec2 kChallengeGems{790.f, 178.f};

// The room each amount has on the dark box drawn under it in the panel's picture, from the
// label's place to the box's right end (a longer amount shrinks to fit).
inline constexpr engine::Size kWinRewardBox{182.f, 52.f};
inline constexpr engine::Size kWinLastRewardBox{144.f, 52.f};
inline constexpr engine::Size kWinTotalBox{244.f, 72.f};
inline constexpr engine::Size kChallengeScoreBox{138.f, 76.f};
inline constexpr engine::Size kChallengeCoinItemBox{138.f, 46.f};
inline constexpr engine::Size kChallengeTotalBox{126.f, 72.f};

inline constexpr char kFont[] = "NotoSansKR-Medium.otf";
inline constexpr engine::Color3B kRewardColour{254, 237, 83};
inline constexpr float kRewardFontSize = 34.f;
inline constexpr float kTotalFontSize = 48.f;
inline constexpr float kChallengeScoreFontSize = 50.f;
inline constexpr float kChallengeCoinItemFontSize = 30.f;

// Drawing order: the background, the pictures on it, the labels above the pictures.
inline constexpr int kZBackground = 0;
inline constexpr int kZPicture = 1;
inline constexpr int kZFront = 2;
inline constexpr int kZLabel = 3;

// Whether USER.plist holds a player. A battle opened without one (straight from the command
// line) saves nothing into USER.plist: a nameless player would skip the name entry.
bool hasPlayer(const UserFile& user, const char* what);

// ITEM.plist with the battle's items left, into `group`.
void addItemsLeft(SaveGroup& group, int shoe, int light, int ice);

// a + b without overflowing: a damaged save must not wrap a balance into a debt.
int addCoins(int a, int b);

}  // namespace gameend
