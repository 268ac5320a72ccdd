#pragma once
// What the battle asks of the panel it pushes over itself when it ends or pauses. The battle
// builds the panel's scene with nav::resultPanel(), finds its layer named "GameEnd", cross-casts
// it to this interface and calls one builder; the panel (campaign/GameEnd) implements it and
// calls back through the BattleHost it is handed.

#include "data/PList.h"

class BattleHost;

class ResultPanel {
public:
    virtual void gameOver_win(const PArray& squadRecords, int comboTotal, int stageReward,
                              int lives, int mapNo, int levelNo, int coinItems, int upgradeItems,
                              BattleHost* layer, int shoeCount, int lightCount, int iceCount) = 0;
    virtual void gameOver_lose(BattleHost* layer, int shoeCount, int lightCount, int iceCount,
                               int levelNo) = 0;
    virtual void gamePause(BattleHost* layer, int mode, int levelNo) = 0;
    virtual void challengeEnd(const PArray& squadRecords, int comboTotal, int stageReward,
                              int lives, int mapNo, int mode, int coinItems, int upgradeItems,
                              BattleHost* layer, int frames, int shoeCount, int lightCount,
                              int iceCount) = 0;

protected:
    ~ResultPanel() = default;
};
