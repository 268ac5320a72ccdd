#pragma once
// The quest screen: the daily and the one-time list on two tabs, one row per playable quest,
// and the claim of each finished quest's reward, paid once. The claim flag and the balance are
// saved together; the back button and the back key return to the main menu.

#include "app/Screen.h"
#include "data/PList.h"
#include "data/SaveNotice.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class QuestLayer : public engine::Layer {
public:
    enum Tab { kDailyTab = 1, kOnceTab = 2 };
    static constexpr int kRows = 5;

    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "QuestLayer"; }

    // Build the daily or the one-time tab.
    void dailyCreateBtn();
    void onceCreateBtn();
    // Removes every row button and progress label.
    void removeBtn();
    // Claim row 1 .. 5.
    void clear1() { clearRow(1); }
    void clear2() { clearRow(2); }
    void clear3() { clearRow(3); }
    void clear4() { clearRow(4); }
    void clear5() { clearRow(5); }
    // Writes the claim and pays the reward of row `row` of the shown tab; false when nothing
    // was paid (the quest is not claimable on disk, or the save failed).
    bool Q_complete(int row);
    void goBack();

private:
    friend struct QuestLayerProbe;
    enum class Claim { Paid, Refused, NotSaved };

    void buildTab(int tab);
    // Row `row` of the shown tab from its list (DAILY.plist or ONCE.plist as the screen reads it).
    void buildRow(int row, const PArray& list);
    void clearRow(int row);
    Claim claim(int row);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void playEffect(const char* name) const;
    void showBalance(int coins, int gems);

    int tab_ = kDailyTab;
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* tabBackground_ = nullptr;
    engine::Sprite* dailyTabButton_ = nullptr;
    engine::Sprite* onceTabButton_ = nullptr;
    // Index 1..5; row 1 is never filled.
    engine::Sprite* rowButtons_[kRows + 1] = {};
    engine::Label* progressLabels_[kRows + 1] = {};
    bool rowActive_[kRows + 1] = {};
    engine::Label* coinLabel_ = nullptr;
    engine::Label* gemLabel_ = nullptr;
    bool music_ = false, sound_ = false, vibration_ = false;
    SaveFailureNotice saveNotice_;
};
