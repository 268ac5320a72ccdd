// The panel's scene and listeners, its buttons and the back key, and the save helpers the
// three panels share.

#include "campaign/GameEnd.h"

#include <climits>
#include <cstdio>

#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/BattleHost.h"
#include "bridge/Bridge.h"
#include "campaign/GameEndLayout.h"
#include "data/BossFile.h"
#include "data/ItemFile.h"
#include "data/OptionFile.h"
#include "data/SaveGroup.h"
#include "data/UserFile.h"
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/LabelFit.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"
#include "menu/SoundManager.h"
#include "quest/QuestFiles.h"

// Adds in 64 bits, where two ints cannot overflow, and then clamps to the int range. 2147483640 +
// 20 gives 2147483647 instead of wrapping to a negative balance.
int gameend::addCoins(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return int(sum);
}

// ---- scene and screen pattern ----

engine::Scene* GameEnd::scene() {
    engine::Scene* scene = namedScreenScene<GameEnd>("GameEnd");
    scene->setShowsSceneBelow(true);  // the frozen battle shows through the backdrop
    return scene;
}

bool GameEnd::init() {
    if (!engine::Layer::init())
        return false;
    addEvents();
    Util2::setScaleNode(this);
    viewDidLoad();
    return true;
}

// Runs before a builder has made any picture, so hideAllObject meets only null pointers here and
// the layer itself is what gets hidden.
void GameEnd::viewDidLoad() {
    readOptions();
    hideAllObject();
    challengeFlag = false;
    // Shown by the builder once its panel is complete.
    setVisible(false);
}

// The buttons act when the touch ends, not when it begins; the begin handler only claims the
// touch. The touch listener is kept so that onExit can remove it.
void GameEnd::addEvents() {
    const ScreenListeners listeners = addScreenEvents(
        this, [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); },
        [](engine::Touch*, engine::Event*) {},
        [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); },
        [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); });
    touchListener = listeners.touch;
    keyListener = listeners.keyboard;
}

void GameEnd::onExit() {
    if (touchListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener = nullptr;
    }
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::Layer::onExit();
}

bool GameEnd::onTouchBegan(engine::Touch*, engine::Event*) {
    // Every touch is the panel's: nothing reaches the frozen battle below.
    return true;
}

bool GameEnd::isTouchInside(engine::Node* button, engine::Touch* touch) const {
    return isTouchInsideCorner(button, touch);
}

// A button may be missing because the panel's layout has no picture for it, or hidden because the
// panel is already being left. Both count as not there, so callers need no null check of their
// own.
bool GameEnd::isLive(engine::Node* button) const {
    return button && button->isVisible();
}

std::vector<TouchTarget> GameEnd::touchTargets() const {
    std::vector<TouchTarget> out;
    for (engine::Node* button :
         {static_cast<engine::Node*>(mainButton), static_cast<engine::Node*>(replayButton),
          static_cast<engine::Node*>(resumeButton), static_cast<engine::Node*>(nextButton)})
        if (isLive(button))
            out.push_back(cornerRuleTarget(button));
    return out;
}

// One touch triggers at most one action, in this fixed order. The actions hide the buttons, so a
// later touch finds none of them live.
void GameEnd::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (isLive(mainButton) && isTouchInside(mainButton, touch))
        goBackMenu();
    else if (isLive(replayButton) && isTouchInside(replayButton, touch))
        replayGame();
    else if (isLive(resumeButton) && isTouchInside(resumeButton, touch))
        resumeGame();
    else if (isLive(nextButton) && isTouchInside(nextButton, touch))
        nextStage();
}

void GameEnd::onKeyReleased(engine::KeyCode key, engine::Event*) {
    // The desktop's pause keys take a paused battle back up, as its resume button does.
    if ((key == engine::KeyCode::SPACE || key == engine::KeyCode::P) && isLive(resumeButton)) {
        resumeGame();
        return;
    }
    if (key != engine::KeyCode::BACK)
        return;
    // The resume button exists only where a battle can go on, so its presence decides whether back
    // resumes or leaves for the main menu.
    if (isLive(resumeButton))
        resumeGame();
    else
        goBackMenu();
}

// ---- shared helpers ----

void GameEnd::readOptions() {
    const OptionFile options = OptionFile::load();
    musicOn = options.music();
    soundOn = options.sound();
    vibrationOn = options.vibration();
}

void GameEnd::playEffect(const char* name) const {
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound(name, "wav");
}

void GameEnd::playMusic(const char* name) const {
    if (musicOn)
        SoundManager::sharedAudioPlayer()->playAudio(name);
}

// Takes down both banners without asking which panel is open.
void GameEnd::hideBanners() {
    hide_midbanner_GameEnd_Failed();
    hide_midbanner_GameEnd_Pause();
}

// Works at any stage of building, as pictures not made yet are skipped. The level strip, its
// marker and the coin and gem labels are not in the list and keep their state.
void GameEnd::hideAllObject() {
    for (engine::Node* node :
         {static_cast<engine::Node*>(background), static_cast<engine::Node*>(stars),
          static_cast<engine::Node*>(bossBanner), static_cast<engine::Node*>(bossPicture),
          static_cast<engine::Node*>(mainButton), static_cast<engine::Node*>(replayButton),
          static_cast<engine::Node*>(nextButton), static_cast<engine::Node*>(resumeButton),
          static_cast<engine::Node*>(rewardLabel1), static_cast<engine::Node*>(rewardLabel2),
          static_cast<engine::Node*>(rewardLabel3)})
        if (node)
            node->setVisible(false);
}

void GameEnd::buildPanel(const gameend::Layout& layout, int level) {
    using namespace gameend;
    // A place without a picture yields null, which is how a layout leaves out a button: isLive
    // then answers false for it everywhere.
    auto picture = [this](const Layout::Place& place, int z, const char* name) {
        if (!place.picture)
            return static_cast<engine::Sprite*>(nullptr);
        engine::Sprite* s =
            UiSprite(place.picture, {0.f, 0.f}, at(place.position), 0, this, z, true);
        if (s)
            s->setName(name);
        return s;
    };
    background = picture(layout.background, kZBackground, "background");
    mainButton = picture(layout.main, kZPicture, "mainBtn");
    replayButton = picture(layout.replay, kZPicture, "replayBtn");
    nextButton = picture(layout.next, kZPicture, "nextBtn");
    resumeButton = picture(layout.resume, kZPicture, "resumeBtn");
    if (!layout.stripShown)
        return;
    levelStrip = UiSprite(format_string("step_%d.png", level), {0.f, 0.f}, at(layout.strip), 0,
                          this, kZPicture, true);
    if (levelStrip)
        levelStrip->setName("levelStrip");
    // The marker moves 59 units per level: level 1 stands at twice markerBase, level 4 at 177
    // units to the right of that.
    const float markerX = 2.f * (29.5f * float(level - 1) + layout.markerBase);
    currentLevel = UiSprite("step_current.png", {0.f, 0.f}, at({markerX, layout.markerY}), 0, this,
                            kZFront, true);
    if (currentLevel)
        currentLevel->setName("currentLevel");
}

engine::Label* GameEnd::rewardLabel(const std::string& text, float size, engine::Vec2 position,
                                    engine::Size box, const char* name) {
    using namespace gameend;
    engine::Label* label =
        UiLabel(text, kFont, size, kRewardColour, {0.f, 0.f}, at(position), 0, this, kZLabel, true);
    if (label) {
        label->setName(name);
        // The box has to be recorded before showAmount runs, which looks it up by label; otherwise
        // the first text would be set without being fitted.
        amountBoxes[label] = box;
        showAmount(label, text);
    }
    return label;
}

// Accepts a null label, so amounts can be updated on panels that do not show them. A label without
// a recorded box gets its text at the size it has.
void GameEnd::showAmount(engine::Label* label, const std::string& text) {
    if (!label)
        return;
    const auto box = amountBoxes.find(label);
    if (box == amountBoxes.end()) {
        label->setString(text);
        return;
    }
    // A large balance shrinks to stay on its box.
    engine::setFittedString(label, text, box->second);
}

// The counts replace the stored ones rather than adding to them: passing 2 shoes leaves 2. The
// file only joins the group here and reaches the disk when the caller commits it.
void gameend::addItemsLeft(SaveGroup& group, int shoe, int light, int ice) {
    // Before any player exists (a battle opened from the command line) nothing is saved.
    if (!::hasPlayer()) {
        std::fprintf(stderr, "ITEM.plist: no player, the battle items left not saved\n");
        return;
    }
    ItemFile items = ItemFile::load();
    items.setShoeCount(shoe);
    items.setLightCount(light);
    items.setIceCount(ice);
    group.add(items);
}

void GameEnd::setItemFilewithShoe(int shoe, int light, int ice) {
    SaveGroup items;
    gameend::addItemsLeft(items, shoe, light, ice);
    if (!items.commit())
        saveFailed();
}

// A player needs a user file that was there and has content. `what` names the thing lost in the
// message on stderr.
bool gameend::hasPlayer(const UserFile& user, const char* what) {
    if (user.existed() && !user.isEmpty())
        return true;
    std::fprintf(stderr, "USER.plist: no player, %s not saved\n", what);
    return false;
}

void GameEnd::saveFailed() {
    saveNotice.tell();
}

// The coin total is taken over even without a player, so the count-up has a starting value. `user`
// keeps the raised gems in either case; only the save depends on a player.
void GameEnd::creditGems(UserFile& user, int upgradeItems, SaveGroup& results) {
    coinTotal = user.coins();
    user.setGems(gameend::addCoins(user.gems(), upgradeItems));
    if (gameend::hasPlayer(user, "the gems"))
        results.add(user);
}

// The label follows the disk: with 10 gems before and 13 after, a failed commit shows 10.
bool GameEnd::saveResults(SaveGroup& results, int gemsBefore, int gemsAfter) {
    const bool saved = results.commit();
    if (!saved)
        saveFailed();
    if (gemLabel)
        showAmount(gemLabel, format_string("%d", saved ? gemsAfter : gemsBefore));
    return saved;
}

// Adds nothing when no reward is pending, or when the file no longer holds one for this map, so
// the mark is not written twice.
void GameEnd::addBossRewardPaid(SaveGroup& group) {
    if (bossRewardMap == 0)
        return;
    BossFile boss = BossFile::load();
    if (boss.reward(bossRewardMap) == 0)
        return;
    boss.takeReward(bossRewardMap);
    group.add(boss);
}

// `total` is the whole new balance, not an amount to add. The user file is loaded afresh, so the
// gems saved with the results are kept when the coins are written.
bool GameEnd::saveCoinTotal(int total, bool payingBoss) {
    UserFile user = UserFile::load();
    // True, because a missing player is not a failed save and must not be reported as one.
    if (!gameend::hasPlayer(user, "the coin balance"))
        return true;  // nothing of a player's to keep
    user.setCoins(total);
    SaveGroup group;
    group.add(user);
    if (payingBoss)
        addBossRewardPaid(group);
    return group.commit();
}

// Saves the balance alone; a pending boss reward is not marked paid by this path.
bool GameEnd::setData() {
    return saveCoinTotal(coinTotal, false);
}

void GameEnd::saveOnLeaving(bool withProgress) {
    // Also within the first 0.1 s, before the first tick, and after a step whose save failed:
    // nothing pending may be dropped.
    unschedule("coinAdd");
    tickCounter = 0;
    // The sum is built in a local, so that a failed commit leaves coinTotal and the pending
    // amounts untouched. A balance of 500 with 30, 15, 40 and 0 pending gives 585.
    int total = coinTotal;
    for (const int pending :
         {pendingStageReward, pendingLifeBonus, pendingCoinItemBonus, pendingBossReward})
        total = gameend::addCoins(total, pending);
    // The boss reward is asked for separately because the total can stay the same while one is
    // pending: at INT_MAX the sum is clamped, yet the reward still has to be marked paid.
    const bool credits = total != coinTotal || bossRewardMap != 0;

    SaveGroup leaving;
    UserFile user = UserFile::load();
    // The stage after the one won; the lose, pause and challenge panels have no map.
    const StageKey next = levelNo >= 10 ? StageKey{mapNo + 1, 1} : StageKey{mapNo, levelNo + 1};
    // raiseTopStage works on `user`, so it stands last and runs only when progress is wanted and a
    // map is known. It must come before the file joins the group.
    const bool progress = withProgress && mapNo != 0 && user.raiseTopStage(next);
    if ((credits || progress) && gameend::hasPlayer(user, "the coin balance")) {
        user.setCoins(total);
        leaving.add(user);
        addBossRewardPaid(leaving);
    }
    // The quest counts join even when there are no coins or progress to save. They are read from
    // the battle, so this must happen before takeBattle forgets it.
    if (battle && ::hasPlayer())
        quest::addBattleToDailyQuests(battle->return_dailyQuest_2(), battle->return_dailyQuest_3(),
                                      battle->return_dailyQuest_5(), leaving);

    if (!leaving.commit()) {
        saveFailed();
        return;  // the balance shown stays the one on disk
    }
    // Cleared only after the commit succeeded. With nothing pending, another call cannot credit
    // the same amounts again.
    coinTotal = total;
    pendingStageReward = pendingLifeBonus = pendingCoinItemBonus = pendingBossReward = 0;
    bossRewardMap = 0;
    showAmount(coinTotalLabel, format_string("%d", coinTotal));
}

void GameEnd::QUEST() {
    if (!battle || !::hasPlayer())
        return;
    quest::addBattleToDailyQuests(battle->return_dailyQuest_2(), battle->return_dailyQuest_3(),
                                  battle->return_dailyQuest_5());
}

// The name must match the one saveOnLeaving unschedules; leaving the panel therefore ends the
// count-up.
bool GameEnd::isCountingUp() const {
    return isScheduled("coinAdd");
}

// ---- buttons ----

BattleHost* GameEnd::takeBattle() {
    BattleHost* layer = battle;
    battle = nullptr;
    return layer;
}

void GameEnd::leavePanel(bool popPanel) {
    hideBanners();
    playEffect("fire");
    hideAllObject();
    if (popPanel)
        engine::Director::getInstance()->popScene();
}

// The panel's scene is not popped here; the battle gets control with the panel still on the stack.
// The save comes before the hand-over because it needs the battle's counters.
void GameEnd::goBackMenu() {
    if (!battle)
        return;  // control was handed back already
    leavePanel(false);
    saveOnLeaving(true);
    takeBattle()->goBackMenu();
}

void GameEnd::replayGame() {
    if (!battle)
        return;
    leavePanel(true);
    saveOnLeaving(false);
    // The battle is asked before takeBattle, which leaves the field null.
    if (battle->getIsChallenge())
        countFullbanner_Challenge();
    else
        countFullbanner_Game();
    takeBattle()->replayGame();
}

// The battle goes on, so nothing is credited or saved, unlike with the other buttons.
void GameEnd::resumeGame() {
    if (!battle)
        return;
    leavePanel(true);
    takeBattle()->resumeGame(0);
}

void GameEnd::nextStage() {
    if (!battle)
        return;
    hideBanners();
    hideAllObject();
    saveOnLeaving(false);
    if (challengeFlag) {
        // In a challenge this button leads to the ranking screen. The battle is forgotten without
        // being called back, because its scene is removed together with the panel's.
        const std::string submission = submissionText();
        playEffect("btnClick");
        takeBattle();
        openRankingScreen(submission);
        return;
    }
    playEffect("fire");
    engine::Director::getInstance()->popScene();
    takeBattle()->nextGame();
}

void GameEnd::openRankingScreen(const std::string& submission) {
    // The panel and the battle below it leave; the ranking screen takes their place.
    auto* director = engine::Director::getInstance();
    // Pops at most two scenes and always leaves one: from four scenes two remain, from two only
    // one is popped.
    for (int i = 0; i < 2 && director->getSceneCount() > 1; ++i)
        director->popScene();
    director->pushScene(nav::rankingSubmit(levelNo, submission));
}
