// Battle set-up: the scene, the stage data, the fixed layout, the opening title and pan, and
// the rebuild used by replay and next stage.

#include "battle/GameLayer.h"

#include <cstdio>

#include "app/Screen.h"
#include "app/Util2.h"
#include "battle/CoinSprite.h"
#include "battle/ComboCoinSprite.h"
#include "battle/ComboSprite.h"
#include "battle/EnemySprite.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayerSupport.h"
#include "battle/HeroSprite.h"
#include "battle/Hit_particle.h"
#include "battle/PowerChargeBar.h"
#include "battle/StageData.h"
#include "battle/StagePictures.h"
#include "bridge/Bridge.h"
#include "data/CompleteFile.h"
#include "data/ItemFile.h"
#include "data/OptionFile.h"
#include "data/UserFile.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/Random.h"
#include "engine/render/Animation.h"
#include "engine/render/LabelFit.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::Vec2;

namespace {

// Where the backdrop starts and the pans move it: 107 steps right to the inn, 87 back.
// Kept for a busy battle before it starts: a clear-out's 51 markers, the coins and combo
// pictures of a crowded field.
constexpr size_t kStockedMarkers = 64;
constexpr size_t kStockedCoins = 48;
constexpr size_t kStockedComboPictures = 24;

constexpr float kBackdropStartX = -1104.f;
constexpr float kCannonStartX = -100.f;
constexpr float kSceneryY = 60.f;
constexpr Vec2 kNameOffsetStart{730.f, 452.f};
constexpr Vec2 kSquadMarkerStart{900.f, 290.f};
// The board of the sign the name stands on (its picture is the scenery's).
constexpr engine::Size kNameBoard{280.f, 50.f};

// The three magic buttons' cooldown and count labels: speed, light, ice from left to right.
struct MagicLabelPlace {
    Vec2 cooldown;
    Vec2 count;
};
constexpr MagicLabelPlace kSpeedLabels{{640.f, 36.f}, {664.f, 20.f}};
constexpr MagicLabelPlace kLightLabels{{760.f, 36.f}, {784.f, 20.f}};
constexpr MagicLabelPlace kIceLabels{{880.f, 36.f}, {904.f, 20.f}};

// Challenge names use the level number, campaign names the kind k; level 10 ignores k. Campaign
// level 3 with k 2 gives "gameBg2_1-hd.jpg" and "gameBg2_2-hd.jpg" for halves 1 and 2.
std::string backgroundName(bool challenge, int levelNo, int k, int half) {
    if (challenge)
        return format_string("challenge_gameBg%d_%d-hd.jpg", levelNo, half);
    if (levelNo == 10)
        return format_string("gameBg_boss1_%d-hd.jpg", half);
    return format_string("gameBg%d_%d-hd.jpg", k, half);
}

// `count` cells of `cell` size cut side by side from the left of a sheet.
std::vector<engine::SpriteFrame*> framesSideBySide(const std::string& sheet, int count,
                                                   engine::Size cell) {
    // Cell i starts at x = width * i, so five cells 157 wide start at 0, 157, 314, 471 and 628,
    // and the sheet must reach at least to 785.
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(engine::SpriteFrame::create(
            sheet, {cell.width * float(i), 0, cell.width, cell.height}));
    return frames;
}

}  // namespace

engine::Scene* GameLayer::scene() {
    return namedScreenScene<GameLayer>("GameLayer");
}

engine::Scene* GameLayer::sceneForStage(const std::string& stage) {
    engine::Scene* s = scene();
    // The answer of initWihtLevel() is not needed here: a refused stage has set stageRefused, and
    // onEnter() pops the scene because of it.
    if (auto* layer = static_cast<GameLayer*>(s->getChildByName("GameLayer")))
        layer->initWihtLevel(stage);
    return s;
}

GameLayer::GameLayer() = default;

GameLayer::~GameLayer() {
    // Another battle may have put itself in the global by now; clearing it without this check
    // would take that battle's pointer away.
    if (g_pGameLayer == this)
        g_pGameLayer = nullptr;
}

bool GameLayer::init() {
    if (!engine::Layer::init())
        return false;
    Util2::setScaleNode(this);
    return true;
}

void GameLayer::addEvents() {
    // A battle set up twice keeps one pair of listeners.
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The pointers are overwritten below, so the old listeners must go first; otherwise they would
    // stay registered and each touch or key would be handled twice.
    if (touchListener)
        dispatcher->removeEventListener(touchListener);
    if (keyListener)
        dispatcher->removeEventListener(keyListener);
    const ScreenListeners listeners = addScreenEvents(
        this, [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); },
        [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); });
    touchListener = listeners.touch;
    keyListener = listeners.keyboard;
}

bool GameLayer::isTouchInside(engine::Node* button, engine::Touch* touch) const {
    return isTouchInsideCentreLive(button, touch);
}

bool GameLayer::isBeginner() const {
    // All four conditions must hold: map 1, level 5, 4 cleared levels and 499 coins still count as
    // a beginner, 500 coins do not. The coins are those setVars() read from the user file, so
    // coins earned during the battle do not change the answer.
    return clearedInFirstMap <= 4 && coinsAtStart <= 499 && mapNo == 1 && levelNo <= 5;
}

void GameLayer::refuseStage(const std::string& fileName, const std::string& fault) {
    std::fprintf(stderr, "vardelune: stage file %s: %s\n", fileName.c_str(), fault.c_str());
    engine::showMessageBox("The stage file " + fileName + " cannot be played: " + fault + ".",
                           "Vardelune");
    // onEnter() reads this flag to leave the battle; nothing is popped here, because the scene may
    // not be on stage yet.
    stageRefused = true;
}

// When the stage is refused, this returns before setUp(), so none of the views exist and their
// pointers are still null.
bool GameLayer::initWihtLevel(const std::string& stage) {
    // 1.
    g_pGameLayer = this;
    addEvents();
    paused = false;
    // 2.
    if (!readStage(stage))
        return false;
    setUp();
    return true;
}

// The order matters. readItems() settles the cannon type that setMainViews() puts into picture
// names, setVars() empties the lists that openStage() fills, and the title and pan steps started
// by openStage() move views that setMainViews() made. The options are read last but before the
// music check, which needs musicOn.
void GameLayer::setUp() {
    // 3, 4.
    resetCounters();
    readItems();
    // 5.
    setVars();
    setMainViews();
    openStage();
    // What a busy battle makes and drops by the dozen is made before it starts.
    Hit_particle::stock(kStockedMarkers);
    ComboCoinSprite::stock(kStockedCoins);
    ComboSprite::stock(kStockedComboPictures);
    // 6, 7.
    readOptions();
    if (musicOn)
        battle::playMusic("bgm1");
}

bool GameLayer::readStage(const std::string& stage) {
    const std::vector<std::string> parts = Util2::split(stage, "_");
    // "3_7" gives map 3, level 7 and so record 6 of the stage file. "0_2" is a challenge: its
    // record is always 0, and the 2 goes into the file name request and the background's name. A
    // missing part reads as 0 and is refused below.
    mapNo = parts.size() > 0 ? str2int(parts[0]) : 0;
    isChallenge = (mapNo == 0);
    levelNo = parts.size() > 1 ? str2int(parts[1]) : 0;

    // The stage file is checked before anything is built: a battle that could never end is
    // not started at all.
    const std::string fileName = stage::fileName(mapNo, levelNo);
    if (parts.size() != 2 || mapNo < 0 || levelNo < 1) {
        refuseStage(fileName, "\"" + stage + "\" is not a stage");
        return false;
    }
    std::string fault;
    stageFile = stage::load(fileName, isChallenge ? 0 : size_t(levelNo - 1), fault);
    if (!fault.empty()) {
        // Emptied so that a faulty file is never taken for a loaded one: loadStageData() tests
        // only whether stageFile is empty.
        stageFile.clear();
        refuseStage(fileName, fault);
        return false;
    }
    return true;
}

// Must run before loadStageData(), which picks the first wave time by waveIndex. Touches stay
// blocked from here on, through the title and the pan.
void GameLayer::resetCounters() {
    touchBlocked = true;
    heroSeated = false;
    hasShot = false;
    battleState = kPlaying;
    waveIndex = waveClock = comboTotal = 0;
    lightCooldown = iceCooldown = speedCooldown = 0;
    coinItems = upgradeItems = 0;
    dailyQuest2 = dailyQuest3 = dailyQuest5 = 0;
    lives = 3;
}

// Part of set-up but not of reset(), so a replay goes on with the counts and labels it has instead
// of reading the file again. The labels start hidden.
void GameLayer::readItems() {
    const ItemFile items = ItemFile::load();
    shoeCount = items.shoeCount();
    lightCount = items.lightCount();
    iceCount = items.iceCount();
    cannonType = items.cannonType();
    // Only cannons 0 to 3 exist; a damaged item file would otherwise draw a missing picture and
    // swing the gauge backwards.
    if (cannonType < 0 || cannonType > 3)
        cannonType = 0;
    const Vec2 mid{0.5f, 0.5f};
    shoeCountLabel = battle::ttfLabel(format_string("%d", shoeCount), 20, mid, kSpeedLabels.count,
                                      this, 9, false);
    lightCountLabel = battle::ttfLabel(format_string("%d", lightCount), 20, mid, kLightLabels.count,
                                       this, 9, false);
    iceCountLabel =
        battle::ttfLabel(format_string("%d", iceCount), 20, mid, kIceLabels.count, this, 9, false);
    // The stage's pictures are decoded ahead, in the order the battle first shows them.
    battle::prefetchStagePictures(stageFile, isChallenge ? 0 : size_t(levelNo - 1), cannonType);
}

void GameLayer::readOptions() {
    const OptionFile options = OptionFile::load();
    musicOn = options.music();
    soundOn = options.sound();
    tiltAiming = options.control() == "degrees";
}

// The title step is only scheduled here, so resetHud() can still replace the title label after
// this call and before the step first uses it.
void GameLayer::openStage() {
    loadStageData();
    schedule([this](float dt) { introTitle(dt); }, "introTitle");
}

void GameLayer::showBanner() {
    show_banner_Game(battle::deviceType() == 3 ? 0 : 80, 0);
}

int GameLayer::backdropKind() {
    // The campaign background is one of four, by the two low bits of a random number.
    return isChallenge || levelNo == 10 ? 0 : int(1 + (engine::random32() & 3));
}

// Run by set-up and by replay. Clearing the lists drops the references to the last battle's
// sprites, and has to happen before enemyPreview() adds the new intro enemies.
void GameLayer::setVars() {
    showBanner();

    enemies.clear();
    previewEnemies.clear();
    squad.clear();
    cannonSeat.clear();
    heroes.clear();
    hitMarkers.clear();
    comboCoins.clear();
    spawnQueue.clear();

    // introTitle() counts this down, one per frame.
    introFrames = 100;
    started = heroSeated = false;
    charging = false;

    clearedInFirstMap = 0;
    if (!isChallenge) {
        const CompleteFile complete = CompleteFile::load();
        if (complete.mapCount() == 1)
            clearedInFirstMap = complete.clearedLevels(1);
    }
    coinsAtStart = UserFile::load().coins();
}

// The backdrop is a parent node with the two halves as children, so moving it moves both. It is
// made at z 1 on set-up and at z 0 on replay, where it is added after the views that are kept.
void GameLayer::buildBackdrop(int z) {
    backdrop = battle::sprite("", {0, 0}, {kBackdropStartX, 0}, this, z, true);
    // Drawn once for both halves; a second draw could join the left half of one background to the
    // right half of another.
    const int k = backdropKind();
    engine::TextureCache::getInstance()->prefetch(
        {backgroundName(isChallenge, levelNo, k, 1), backgroundName(isChallenge, levelNo, k, 2)});
    for (int half = 1; half <= 2; ++half) {
        engine::Sprite* picture =
            battle::sprite(backgroundName(isChallenge, levelNo, k, half), {0, 0},
                           {half == 1 ? 0.f : 1030.f, 0}, backdrop, 0, true);
        // Both halves are drawn without texture smoothing.
        if (picture && picture->getTexture())
            picture->getTexture()->setSmooth(false);
    }
}

// Builds the views that reset() keeps and only moves back or hides, apart from the backdrop and
// the stage title, which are made anew. readItems() must have run, as the cannon's picture and its
// animation sheet are both chosen by cannonType.
void GameLayer::setMainViews() {
    const Vec2 corner{0, 0};
    const Vec2 mid{0.5f, 0.5f};
    buildBackdrop(1);

    muzzleFlash = battle::sprite("cannon_fire-hd.png", corner, {30, 120}, this, 3, false);
    cannon = battle::sprite(format_string("cannon_%d-hd.png", cannonType), {0.5f, 0.3f},
                            {kCannonStartX, 128}, this, 3, true);
    cannon->setRotation(-90);

    // The cannon's firing animation: five 157x157 cells side by side; the first is its rest.
    const std::vector<engine::SpriteFrame*> fireFrames =
        framesSideBySide(format_string("cannon_ani_%d-hd.png", cannonType), 5, {157, 157});
    fireAnimation = engine::Animation::createWithSpriteFrames(fireFrames, 0.05f);
    // Kept in a RefPtr of its own, so the frame stays alive for as long as the layer holds it.
    cannonRestFrame = fireFrames.front();

    squadMarker = battle::sprite("", corner, kSquadMarkerStart, this, 4, false);
    const std::vector<engine::SpriteFrame*> markerFrames =
        framesSideBySide("dino_position-hd.png", 6, {26, 38});
    squadMarker->runAction(engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(markerFrames, 0.1f))));

    // Starts at the backdrop's x and moves by the same 10 units in introPan(), so the two stay in
    // line; the name label is placed from the scenery in turn.
    scenery = battle::sprite("dino_1-hd.png", corner, {backdrop->getPositionX(), kSceneryY}, this,
                             4, true);
    nameLabel =
        battle::ttfLabel("", 32, mid, scenery->getPosition() + kNameOffsetStart, this, 4, true);
    // A long name shrinks, then is cut, to stay on the sign's board.
    engine::setFittedString(nameLabel, UserFile::load().playerName(), kNameBoard);

    startButton = battle::sprite("startBtn-hd.png", mid, {850, 110}, this, 15, false);
    pauseButton = battle::sprite("game_pauseBtn-hd.png", mid, {920, 600}, this, 5, true);

    buildStageTitle(5);

    speedCooldownLabel =
        battle::bmLabel("60", "ComboFont.fnt", mid, kSpeedLabels.cooldown, this, 9, false);
    lightCooldownLabel =
        battle::bmLabel("60", "ComboFont.fnt", mid, kLightLabels.cooldown, this, 9, false);
    iceCooldownLabel =
        battle::bmLabel("60", "ComboFont.fnt", mid, kIceLabels.cooldown, this, 9, false);

    coinCounter = CoinSprite::create("coin_img-hd.png");
    coinCounter->coinCount(true);
    coinCounter->setAnchorPoint(corner);
    coinCounter->setPosition(-130, 780);
    addChild(coinCounter, 5, 5);
}

// Map 3, level 7 reads "level 3 - 7". The new label simply replaces the pointer, so a caller that
// rebuilds it has to remove the old one first, as resetHud() does.
void GameLayer::buildStageTitle(int z) {
    stageLabel = battle::bmLabel(
        isChallenge ? std::string("Challenge") : format_string("level %d - %d", mapNo, levelNo),
        "font003.fnt", {0.5f, 0.5f}, {480, 320}, this, z, true);
    stageLabel->setScale(1.6f);
}

bool GameLayer::loadStageData() {
    // After readStage() the file is already loaded and this is skipped. The load serves a call
    // that finds stageFile empty, with the same check and the same refusal.
    if (stageFile.empty()) {
        std::string fault;
        const std::string fileName = stage::fileName(mapNo, levelNo);
        stageFile = stage::load(fileName, isChallenge ? 0 : size_t(levelNo - 1), fault);
        if (!fault.empty()) {
            stageFile.clear();
            refuseStage(fileName, fault);
            return false;
        }
    }
    const size_t index = isChallenge ? 0 : size_t(levelNo - 1);
    if (index >= stageFile.size())
        return false;
    // Items of a record: 0 the reward, 1 the number of enemies, 2 the list of type texts, 3 the
    // waves. The first item of a wave is its time, stored times 60, so 5 becomes 300.
    stageRecord = stageFile[index].items();

    const auto& waves = stageRecord[3].items();
    remainingEnemies = stageRecord[1].asInt();
    if (size_t(waveIndex) < waves.size())
        nextWaveTime = 60 * waves[size_t(waveIndex)].items()[0].asInt();
    stageReward = stageRecord[0].asInt();
    enemyPreview();
    return true;
}

// Fills the field with 15 enemies that only show what the stage holds. Types are taken in turn:
// with three types each appears five times. The type list must not be empty, since its length is
// the divisor.
void GameLayer::enemyPreview() {
    const auto& types = stageRecord[2].items();
    const size_t n = types.size();
    for (size_t i = 0; i < 15; ++i) {
        EnemySprite* enemy = EnemySprite::create();
        enemy->setData(format_string("%s/1/1", types[i % n].asString().c_str()), this, false);
        // Two separate statements fix the order of the draws, x before y; inside one call's
        // arguments the order would be up to the compiler. x falls on 800 to 938 and y on 200 to
        // 598, in steps of 2.
        const uint32_t r1 = engine::random32();
        const uint32_t r2 = engine::random32();
        enemy->setPosition(800.f + 2.f * float(r1 % 70), 200.f + 2.f * float(r2 % 200));
        addChild(enemy, 1, 1);
        previewEnemies.push_back(enemy);
    }
}

// Opening title: shown for 101 frames, then the pan to the inn starts.
void GameLayer::introTitle(float) {
    // Tests the value before the decrement: starting from 100, calls 1 to 100 return and call 101,
    // which sees 0, goes on to the pan.
    const int before = introFrames--;
    if (before > 0)
        return;
    stageLabel->setVisible(false);
    unschedule("introTitle");
    schedule([this](float dt) { introPan(dt); }, "introPan");
}

// Pan to the player's side, 10 units a frame, until the backdrop is past -40.
void GameLayer::introPan(float) {
    // Checked before moving: from -1104, 107 steps reach -34, and the next call stops the pan and
    // opens the inn. The cannon has by then gone from -100 to 970.
    if (backdrop->getPositionX() > -40.f) {
        unschedule("introPan");
        innView();
        return;
    }
    for (auto& enemy : previewEnemies)
        enemy->preview();
    backdrop->setPositionX(backdrop->getPositionX() + 10.f);
    scenery->setPositionX(scenery->getPositionX() + 10.f);
    cannon->setPositionX(cannon->getPositionX() + 10.f);
    nameLabel->setPosition(scenery->getPosition() + Vec2(730.f, 446.f));
}

// Starts the same battle screen again without rebuilding its views. The backdrop comes first
// because the scenery takes its x and the name label takes the scenery's. resetHud() comes last,
// as it writes the enemy count that openStage() has just loaded.
void GameLayer::reset() {
    // 1, 2.
    backdrop->removeFromParent();
    buildBackdrop(0);
    if (musicOn)
        battle::playMusic("bgm1");

    cannon->setPosition(kCannonStartX, cannon->getPositionY());
    cannon->setRotation(-90);
    scenery->setPosition(backdrop->getPositionX(), kSceneryY);
    squadMarker->setPosition(kSquadMarkerStart);
    nameLabel->setPosition(scenery->getPosition() + kNameOffsetStart);
    // 3, 4.
    resetCounters();
    // The gauge may not have been built yet when the battle is reset. One check stands for all
    // three parts, so they must be created together.
    if (gaugeBg) {
        gaugeBg->setVisible(false);
        gaugeMask->setVisible(false);
        powerGauge->setVisible(false);
    }
    // 5.
    setVars();
    openStage();
    // 6.
    resetHud();
}

void GameLayer::resetHud() {
    // The list type is spelled out because sprites, labels and the gauge have different pointer
    // types, from which none could be deduced. Entries are null as long as that part of the
    // display has not been built.
    for (engine::Node* hud : std::initializer_list<engine::Node*>{
             gaugeBg, gaugeMask, powerGauge, livesIcon, livesLabel, coinIcon, coinLabel,
             upgradeIcon, upgradeLabel, remainingIcon, remainingLabel, lightButton, iceButton,
             speedButton})
        if (hud)
            hud->setVisible(false);
    if (remainingLabel)
        remainingLabel->setString(format_string("%d", remainingEnemies));
    // The lives label stands for the coin and upgrade labels too; code that creates one of the
    // three must create them all.
    if (livesLabel) {
        livesLabel->setString(format_string("x %d", lives));
        coinLabel->setString(format_string("x %d", coinItems));
        upgradeLabel->setString(format_string("x %d", upgradeItems));
    }

    // The previous battle's title is dropped rather than left hidden, so replays do not pile
    // up labels.
    stageLabel->removeFromParent();
    buildStageTitle(0);

    // These labels were made by setMainViews() and need no null check, unlike the ones above.
    for (engine::Label* l : {lightCooldownLabel, iceCooldownLabel, speedCooldownLabel}) {
        l->setString("0");
        l->setVisible(false);
    }
    buildMagicButtons();
    muzzleFlash->setPosition(30, 120);
    muzzleFlash->setVisible(false);
    for (engine::Label* l : {shoeCountLabel, lightCountLabel, iceCountLabel})
        l->setVisible(false);
}

void GameLayer::onEnter() {
    engine::Layer::onEnter();
    // Set again here because onExit() clears it: a battle that was covered by another scene
    // becomes the current one when it returns.
    g_pGameLayer = this;
    resumeDone = tickSeen = resumeWaiting = false;
    // Removed before it is added, so that entering again leaves one step under this name, running
    // every 0.1 seconds.
    unschedule("tickGamePlay");
    schedule([this](float dt) { tickGamePlay(dt); }, 0.1f, "tickGamePlay");
    if (stageRefused && !isScheduled("leaveRefused")) {
        // Back to the screen that opened the battle, as soon as the battle is on top.
        schedule(
            [this](float) {
                auto* director = engine::Director::getInstance();
                // popScene() removes whichever scene is on top, so the step waits, frame by frame,
                // until this battle's own scene is the running one.
                if (director->getRunningScene() != getScene())
                    return;
                // Unscheduled before the pop, so the step cannot pop a second scene.
                unschedule("leaveRefused");
                director->popScene();
            },
            "leaveRefused");
    }
}

// Runs whenever the layer leaves the stage, not just at its end, so it undoes only what onEnter()
// can start again, along with the banner and the cached data.
void GameLayer::onExit() {
    unschedule("tickResume");
    unschedule("tickGamePlay");
    hide_banner_Game();
    engine::Director::getInstance()->purgeCachedData();
    if (g_pGameLayer == this)
        g_pGameLayer = nullptr;
    engine::Layer::onExit();
}
