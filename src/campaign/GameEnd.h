#pragma once
// The panel pushed over a finished or paused battle: the win, lose and pause panels and the
// challenge panel. It counts the rewards up, writes them to the save files as it credits
// them, and hands control back to the battle (main menu, replay, next stage, resume).
//
// The battle pushes scene() (through nav::resultPanel()), finds the layer named "GameEnd" and
// calls one builder of the ResultPanel interface; the panel calls back through BattleHost.
// GameEnd.cpp holds the scene, the listeners, the buttons and the save helpers;
// GameEndWin.cpp the win panel, stars, boss reward, achievements and the count-up;
// GameEndPanels.cpp the lose, pause and challenge panels and the banner position.

#include <map>
#include <string>
#include <vector>

#include "app/Screen.h"
#include "battle/ResultPanel.h"
#include "data/PList.h"
#include "data/SaveNotice.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class Node;
class Sprite;
class Touch;
enum class KeyCode : int;
}  // namespace engine

class BattleHost;
class SaveGroup;
class UserFile;

namespace gameend {
struct Layout;
}

class GameEnd final : public engine::Layer, public ResultPanel, public TouchTargets {
public:
    // Count-up ticks (0.1 s apart) at which the four pending amounts are credited.
    static constexpr int kStageRewardTick = 10;
    static constexpr int kLifeBonusTick = 20;
    static constexpr int kCoinItemTick = 30;
    static constexpr int kBossRewardTick = 40;
    static constexpr float kCountUpInterval = 0.1f;
    static constexpr int kLifeBonusPerLife = 5;
    static constexpr int kCoinsPerCoinItem = 20;

    // A new scene whose only child is a GameEnd layer named "GameEnd".
    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "GameEnd"; }

    // ---- panel builders (called by the battle right after pushing the scene) ----
    void gameOver_win(const PArray& squadRecords, int comboTotal, int stageReward, int lives,
                      int mapNo, int levelNo, int coinItems, int upgradeItems, BattleHost* layer,
                      int shoeCount, int lightCount, int iceCount) override;
    void gameOver_lose(BattleHost* layer, int shoeCount, int lightCount, int iceCount,
                       int levelNo) override;
    void gamePause(BattleHost* layer, int mode, int levelNo) override;
    void challengeEnd(const PArray& squadRecords, int comboTotal, int stageReward, int lives,
                      int mapNo, int mode, int coinItems, int upgradeItems, BattleHost* layer,
                      int frames, int shoeCount, int lightCount, int iceCount) override;

    // ---- rewards and saves ----
    // Every save of the panels is told to the player when it fails, once per panel, and the
    // balance shown stays the one on disk.
    void setItemFilewithShoe(int shoe, int light, int ice);
    // One tick of the reward count-up.
    void coinAdd(float dt);
    // USER.plist field 1 = the coin total; false when the save failed.
    bool setData();
    // Takes the map's one-time boss reward into the count-up and shows the boss pictures.
    void getBossCoin(int map);
    void hideAllObject();
    void viewDidLoad();
    // Adds the battle's kill counters to the daily quests.
    void QUEST();

    // ---- button actions ----
    void goBackMenu();
    void replayGame();
    void nextStage();
    void resumeGame();

    // Where the mid-screen banner of the lose, pause and challenge panels goes.
    static engine::Vec2 bannerPosition();
    // Achievement indices (map k gives k - 1) of maps 1..5 finished with three stars on all
    // ten levels, for a COMPLETE.plist array.
    static std::vector<int> finishedAchievements(const PArray& complete);

    // ---- what the battle, the tests and the scene dump read ----
    int getTickCounter() const { return tickCounter; }
    int getCoinTotal() const { return coinTotal; }
    bool isCountingUp() const;
    bool isChallenge() const { return challengeFlag; }
    // The ranking submission of the challenge panel, pieces joined.
    std::string submissionText() const;

private:
    void addEvents();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Corner rule of the screen pattern.
    bool isTouchInside(engine::Node* button, engine::Touch* touch) const;
    bool isLive(engine::Node* button) const;
    std::vector<TouchTarget> touchTargets() const override;
    void hideBanners();
    // What the main, replay and resume buttons do first: banners, click, panel hidden.
    void leavePanel(bool popPanel);
    void readOptions();
    void playEffect(const char* name) const;
    void playMusic(const char* name) const;
    // Builds the background, the buttons and the level strip of one panel.
    void buildPanel(const gameend::Layout& layout, int level);
    void buildChallengePanel(int score, int coinItemBonus, int coins);
    engine::Label* rewardLabel(const std::string& text, float size, engine::Vec2 position,
                               engine::Size box, const char* name);
    // Shows an amount in its label, fitted into the box drawn for it.
    void showAmount(engine::Label* label, const std::string& text);
    // Adds the stars to `results`; true when the map's boss reward is due.
    bool recordStars(int map, int level, int stars, SaveGroup& results);
    // The coin total starts from the saved balance; the raised gems join `results`.
    void creditGems(UserFile& user, int upgradeItems, SaveGroup& results);
    // Saves the battle's results (items, gems, stars) as one group and shows the gems on disk.
    bool saveResults(SaveGroup& results, int gemsBefore, int gemsAfter);
    // Credits one count-up step once it is saved: sound, total, label. The boss reward is
    // saved together with its paid mark in BOSS.plist. A failed save leaves the amount pending.
    void creditStep(int& amount, engine::Label* label, bool bossReward = false);
    // Saves `total` as the coin balance (with the boss reward marked paid); false on failure.
    bool saveCoinTotal(int total, bool payingBoss);
    // BOSS.plist with the pending boss reward marked paid, into `group`.
    void addBossRewardPaid(SaveGroup& group);
    // A button leaves: what the count-up still holds, the furthest stage (withProgress) and the
    // battle's quest counts are saved as one group.
    void saveOnLeaving(bool withProgress);
    // Tells the player, once per panel, that progress could not be saved.
    void saveFailed();
    void openRankingScreen(const std::string& submission);
    // Hands the battle back exactly once: answers the battle and forgets it.
    BattleHost* takeBattle();

    // Fields in the order of the panel's data model.
    BattleHost* battle = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* stars = nullptr;
    engine::Sprite* levelStrip = nullptr;
    engine::Sprite* currentLevel = nullptr;
    engine::Sprite* bossBanner = nullptr;
    engine::Sprite* bossPicture = nullptr;
    engine::Sprite* mainButton = nullptr;
    engine::Sprite* replayButton = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* resumeButton = nullptr;
    std::map<const engine::Label*, engine::Size> amountBoxes;  // the room of each amount
    engine::Label* rewardLabel1 = nullptr;
    engine::Label* rewardLabel2 = nullptr;
    engine::Label* rewardLabel3 = nullptr;
    engine::Label* coinTotalLabel = nullptr;
    engine::Label* gemLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    int tickCounter = 0;
    int coinTotal = 0;
    int pendingStageReward = 0;
    int pendingLifeBonus = 0;
    int pendingCoinItemBonus = 0;
    int pendingBossReward = 0;
    bool musicOn = false;
    bool soundOn = false;
    bool vibrationOn = false;
    bool challengeFlag = false;
    std::vector<std::string> submissionPieces;
    int mapNo = 0;
    int levelNo = 0;

    // The map whose boss reward sits in pendingBossReward, 0 when none: BOSS.plist is marked
    // paid in the same save group that puts the reward into the coin total, so a run cut
    // short neither loses it nor pays it twice.
    int bossRewardMap = 0;
    SaveFailureNotice saveNotice;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    engine::EventListenerKeyboard* keyListener = nullptr;
};
