// The panel's scene and listeners, its buttons and the back key, and the save helpers the
// three panels share.

#include "campaign/GameEnd.h"

#include <climits>
#include <cstdio>

#include "app/AppGlobals.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/GameLayer.h"
#include "bridge/Bridge.h"
#include "campaign/GameEndLayout.h"
#include "data/ItemFile.h"
#include "data/OptionFile.h"
#include "data/PlaceholderScreen.h"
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

engine::Vec2 gameend::placed(engine::Vec2 design) {
    return {design.x + float(g_nMargin_x), design.y + float(g_nMargin_y)};
}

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
    engine::Scene* scene = engine::Scene::create();
    scene->setShowsSceneBelow(true);  // the frozen battle shows through the backdrop
    if (GameEnd* layer = engine::makeAutoreleased<GameEnd>()) {
        layer->setName("GameEnd");
        scene->addChild(layer);
    }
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

void GameEnd::viewDidLoad() {
    readOptions();
    hideAllObject();
    challengeFlag = false;
    // Shown by the builder once its panel is complete.
    setVisible(false);
}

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
    if (key != engine::KeyCode::BACK)
        return;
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

void GameEnd::hideBanners() {
    hide_midbanner_GameEnd_Failed();
    hide_midbanner_GameEnd_Pause();
}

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
    auto picture = [this](const Layout::Place& place, int z, const char* name) {
        if (!place.picture)
            return static_cast<engine::Sprite*>(nullptr);
        engine::Sprite* s =
            UiSprite(place.picture, {0.f, 0.f}, placed(place.position), 0, this, z, true);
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
    levelStrip = UiSprite(format_string("step_%d.png", level), {0.f, 0.f}, placed(layout.strip), 0,
                          this, kZPicture, true);
    if (levelStrip)
        levelStrip->setName("levelStrip");
    const float markerX = 2.f * (29.5f * float(level - 1) + layout.markerBase);
    currentLevel = UiSprite("step_current.png", {0.f, 0.f}, placed({markerX, layout.markerY}), 0,
                            this, kZFront, true);
    if (currentLevel)
        currentLevel->setName("currentLevel");
}

engine::Label* GameEnd::rewardLabel(const std::string& text, float size, engine::Vec2 position,
                                    engine::Size box, const char* name) {
    using namespace gameend;
    engine::Label* label = UiLabel(text, kFont, size, kRewardColour, {0.f, 0.f}, placed(position),
                                   0, this, kZLabel, true);
    if (label) {
        label->setName(name);
        amountBoxes[label] = box;
        showAmount(label, text);
    }
    return label;
}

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

void GameEnd::setItemFilewithShoe(int shoe, int light, int ice) {
    ItemFile items = ItemFile::load();
    items.setShoeCount(shoe);
    items.setLightCount(light);
    items.setIceCount(ice);
    if (!items.save())
        std::fprintf(stderr, "ITEM.plist: the battle items left could not be saved\n");
}

void gameend::saveUser(const UserFile& user, const char* what) {
    if (!user.existed() || user.isEmpty()) {
        std::fprintf(stderr, "USER.plist: no player, %s not saved\n", what);
        return;
    }
    if (!user.save())
        std::fprintf(stderr, "USER.plist: %s could not be saved\n", what);
}

void GameEnd::creditGems(UserFile& user, int upgradeItems) {
    coinTotal = user.coins();
    user.setGems(gameend::addCoins(user.gems(), upgradeItems));
    if (gemLabel)
        showAmount(gemLabel, format_string("%d", user.gems()));
    gameend::saveUser(user, "the gems");
}

void GameEnd::setData() {
    UserFile user = UserFile::load();
    user.setCoins(coinTotal);
    gameend::saveUser(user, "the coin balance");
}

void GameEnd::saveCampaignProgress() {
    if (mapNo == 0)
        return;  // lose, pause and challenge panels: nothing was won here
    const StageKey next = levelNo >= 10 ? StageKey{mapNo + 1, 1} : StageKey{mapNo, levelNo + 1};
    UserFile user = UserFile::load();
    if (!user.raiseTopStage(next))
        return;
    user.setCoins(coinTotal);
    gameend::saveUser(user, "the furthest stage");
}

void GameEnd::QUEST() {
    if (!battle)
        return;
    quest::addBattleToDailyQuests(battle->return_dailyQuest_2(), battle->return_dailyQuest_3(),
                                  battle->return_dailyQuest_5());
}

bool GameEnd::isCountingUp() const {
    return isScheduled("coinAdd");
}

void GameEnd::flushCountUp() {
    // Also within the first 0.1 s, before the first tick: nothing pending may be dropped.
    if (!isCountingUp())
        return;
    unschedule("coinAdd");
    for (int* pending :
         {&pendingStageReward, &pendingLifeBonus, &pendingCoinItemBonus, &pendingBossReward}) {
        coinTotal = gameend::addCoins(coinTotal, *pending);
        *pending = 0;
    }
    tickCounter = 0;
    showAmount(coinTotalLabel, format_string("%d", coinTotal));
    setData();
    markBossRewardPaid();
}

// ---- buttons ----

GameLayer* GameEnd::takeBattle() {
    GameLayer* layer = battle;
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

void GameEnd::goBackMenu() {
    if (!battle)
        return;  // control was handed back already
    leavePanel(false);
    flushCountUp();
    saveCampaignProgress();
    QUEST();
    takeBattle()->goBackMenu();
}

void GameEnd::replayGame() {
    if (!battle)
        return;
    leavePanel(true);
    flushCountUp();
    QUEST();
    if (battle->getIsChallenge())
        countFullbanner_Challenge();
    else
        countFullbanner_Game();
    takeBattle()->replayGame();
}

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
    QUEST();
    hideAllObject();
    flushCountUp();
    if (challengeFlag) {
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
    // The panel and the battle below it leave; the ranking screen takes their place. Until it
    // exists a stand-in names the destination; the submission stays readable through
    // submissionText().
    (void)submission;
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < 2 && director->getSceneCount() > 1; ++i)
        director->popScene();
    director->pushScene(PlaceholderScreen::scene("Ranking"));
}
