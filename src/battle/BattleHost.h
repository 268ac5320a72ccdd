#pragma once
// What the panel pushed over a battle (the result, pause and challenge panels) calls back on the
// battle below it. The battle screen implements it; the panel holds one, so the panels never
// include the battle screen and the battle never includes them (it opens them through
// nav::resultPanel() and the ResultPanel interface).

class BattleHost {
public:
    // The panel has popped itself: the same stage again, or the next one.
    virtual void replayGame() = 0;
    virtual void nextGame() = 0;
    // The panel is still on top: the battle and its panel leave for the main menu.
    virtual void goBackMenu() = 0;
    // 0 when the pause panel closes.
    virtual void resumeGame(int mode) = 0;

    // The battle's kill counters for the daily quests.
    virtual int return_dailyQuest_2() const = 0;
    virtual int return_dailyQuest_3() const = 0;
    virtual int return_dailyQuest_5() const = 0;
    virtual bool getIsChallenge() const = 0;

protected:
    ~BattleHost() = default;
};
