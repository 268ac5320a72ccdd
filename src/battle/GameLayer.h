#pragma once
// The battle screen. Its sprites (heroes, enemies, coins, combo pictures, hit markers), the panel
// over it (through BattleHost) and the application's foreground hook call the public operations
// below; everything else is private, in the .cpp files, which follow the order of the battle:
// set-up and stage data
// (GameLayer.cpp), cannon and head-up display (GameLayerCannon.cpp), waves (GameLayerWaves.cpp),
// the tick (GameLayerTick.cpp), magic (GameLayerMagic.cpp), the inn and the start
// (GameLayerInn.cpp), lives, pause and the end (GameLayerEnd.cpp).

#include <array>
#include <string>
#include <vector>

#include "app/AppHooks.h"
#include "app/Screen.h"
#include "battle/BattleHost.h"
#include "data/PList.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"

namespace engine {
class Animation;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Event;
class Label;
class Node;
class Sprite;
class SpriteFrame;
class Touch;
enum class KeyCode : int;
}  // namespace engine

class CoinSprite;
class ComboCoinSprite;
class ComboSprite;
class EnemySprite;
class FaceSprite;
class HeroSprite;
class Hit_particle;
class PowerChargeBar;
class GameLayer;

// The battle screen while it is on stage, else null.
extern GameLayer* g_pGameLayer;

// The tutorial battle (TutorialLayer) derives from the battle screen: it shares every step and
// overrides only the hooks where the tutorial differs.
class GameLayer : public engine::Layer,
                  public ResumableBattle,
                  public BattleHost,
                  public TouchTargets {
public:
    // battleState values.
    static constexpr int kPlaying = 0;
    static constexpr int kWon = 1;
    static constexpr int kLost = 2;
    static constexpr int kPausedByPlayer = 3;

    // A new scene holding one battle layer named "GameLayer", not yet set up.
    static engine::Scene* scene();
    // scene() and initWihtLevel(stage) in one: what nav::battle and `--stage M_L` open. A stage
    // file that cannot be played still gives a scene; it tells the player why and pops itself.
    static engine::Scene* sceneForStage(const std::string& stage);

    GameLayer();
    ~GameLayer() override;
    bool init() override;
    const char* className() const override { return "GameLayer"; }
    void onEnter() override;
    void onExit() override;

    // ---- what the battle's sprites call ----
    // A hero walked back to the left edge and rejoins the line.
    void returnHero(HeroSprite* hero);
    // A killed enemy has fallen; an enemy or a boss got through.
    void removeEnemy(EnemySprite* enemy);
    void lostLife(EnemySprite* enemy);
    void lostLifeBoss(EnemySprite* enemy);
    // A hero's combo: the combo picture, a dropped coin or item, the flight's count at landing.
    void combo(int count, HeroSprite* hero, engine::Vec2 position);
    void comboCoin(engine::Vec2 position, int item);
    void removeComboView(ComboSprite* comboSprite);
    void removeCoin(ComboCoinSprite* comboCoin);
    void totalComboCount(int n);
    int getMapNo() const { return mapNo; }
    // The combo-drop odds favour a player still at the start of the first map.
    bool isBeginner() const;

    // ---- what the panel over the battle calls (BattleHost) ----
    void replayGame() override;
    void nextGame() override;
    void goBackMenu() override;
    // 0 when the pause panel closes, 1 when the app returns to the foreground.
    void resumeGame(int mode) override;
    int return_dailyQuest_2() const override { return dailyQuest2; }
    int return_dailyQuest_3() const override { return dailyQuest3; }
    int return_dailyQuest_5() const override { return dailyQuest5; }
    bool getIsChallenge() const override { return isChallenge; }

    // ---- what the application's foreground hook asks (ResumableBattle) ----
    bool isHeldAsCurrentBattle() const override { return g_pGameLayer == this; }
    void pauseAtOnce() override;

protected:
    friend struct GameLayerProbe;  // tests read the battle's state through it

    template <class T>
    using RefList = std::vector<engine::RefPtr<T>>;

    // The steps follow the order of the battle. The tutorial battle (a subclass) repeats most
    // of them (set-up, opening, inn, cannon, the hit test, the enemies' moves) and differs in
    // the tick, the touches and the end, through the hooks below.

    // ---- where the tutorial battle differs ----
    // The ad banner shown while the battle is set up.
    virtual void showBanner();
    // Which of the four campaign backgrounds (1..4); 0 for the boss and challenge ones.
    virtual int backdropKind();
    // Whether the head-up display has the lives, coin and upgrade counters.
    virtual bool hasBattleCounters() const { return true; }
    // The pan back ended with a hero in the cannon: the battle's tick starts.
    virtual void startTick();

    static constexpr size_t kSquadSize = 5;
    // ---- set-up and stage data (GameLayer.cpp) ----
    // Starts a battle of a stage text "%d_%d" (map 0 = challenge mode). Answers false when the
    // stage file is missing or malformed: the player has been told, and the battle's scene
    // pops itself as soon as it is on stage.
    bool initWihtLevel(const std::string& stage);
    // Map and level from the stage text, and the stage file checked and loaded.
    bool readStage(const std::string& stage);
    // Everything from the counters to the opening title and the music, once the stage is known.
    void setUp();
    void refuseStage(const std::string& fileName, const std::string& fault);
    // What set-up and replay share: the counters of a fresh battle ...
    void resetCounters();
    // ... and, after the fixed views, the stage record with its intro enemies and the title.
    void openStage();
    void readItems();
    void readOptions();
    void setVars();
    void setMainViews();
    void buildBackdrop(int z);
    void buildStageTitle(int z);
    virtual bool loadStageData();
    void enemyPreview();
    void introTitle(float dt);
    void introPan(float dt);
    void reset();
    void resetHud();

    // ---- cannon, gauge, launch and the touches of a running battle (GameLayerCannon.cpp) ----
    void createPowerBar();
    void cannonRotate();
    void jumpHero();
    void shot();
    void waitForJump(float dt);
    void fire();
    bool touchMagic(engine::Touch* touch);

    // ---- enemies and waves (GameLayerWaves.cpp) ----
    void addEnemy();
    void makeEnemy();

    // ---- the tick (GameLayerTick.cpp), in its order ----
    void tick(float dt);
    void tickWaves();
    void tickAim();
    void tickHeroes();
    void hitEnemies(HeroSprite* hero);
    void pickUpCoins(HeroSprite* hero);
    void moveEnemies();
    // Takes an enemy off `enemies`. Inside moveEnemies' walk it only empties the walked slot
    // (the walk closes the slots when it ends), so a fall or an escape costs the same however
    // many enemies are on the field; elsewhere it erases at once.
    void dropEnemy(EnemySprite* enemy);
    void tickCooldowns();
    void addHitMarker(Hit_particle* marker, int z);
    void pickUpItem(int item);

    // ---- magic (GameLayerMagic.cpp) ----
    void magicAttack(int number);
    void tickMagicLight(float dt);
    void tickMagicIce(float dt);
    void buildMagicButtons();
    void setMagicButtonPicture(int number, bool enabled);

    // ---- inn and start (GameLayerInn.cpp) ----
    virtual void innView();
    void removeINN();
    bool isTouchfaceIcon(FaceSprite* face, engine::Touch* touch) const;
    void pressFace();
    void innTouchBegan(engine::Touch* touch);
    void innTouchMoved(engine::Touch* touch);
    void innTouchEnded(engine::Touch* touch);
    // The pressed face's soldier joins the squad as a hero of this screen.
    void joinSquad(FaceSprite* face, bool tutorialHero);
    void startBattle();
    // The start without its banner: the pan back, the inn away, the squad's howl.
    void beginPanBack();
    void readyAni(float dt);
    void playBattleMusic();

    // ---- lives, pause and end (GameLayerEnd.cpp) ----
    void escaped(EnemySprite* enemy, bool boss);
    void gameEnd();
    void openResultPanel();
    void pauseGame(int mode);
    void openPausePanel();
    void tickGamePlay(float dt);
    void tickResume(float dt);
    void stopBattleSteps();
    void rebuild();
    void removeAllSprite();
    void leaveTo(engine::Scene* (*destination)(), int scenesToPop);

    // ---- screen pattern ----
    void addEvents();
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Centre rule; a null button or one whose reference count dropped to 0 never hits.
    bool isTouchInside(engine::Node* button, engine::Touch* touch) const;
    std::vector<TouchTarget> touchTargets() const override;  // GameLayerTargets.cpp

    // Fields in the order of the battle's data model.
    engine::Sprite* backdrop = nullptr;
    engine::Sprite* scenery = nullptr;
    engine::Sprite* cannon = nullptr;
    engine::RefPtr<engine::Animation> fireAnimation;
    engine::RefPtr<engine::SpriteFrame> cannonRestFrame;
    engine::Sprite* muzzleFlash = nullptr;
    engine::Sprite* startButton = nullptr;
    engine::Sprite* pauseButton = nullptr;
    engine::Sprite* gaugeBg = nullptr;
    engine::Sprite* gaugeMask = nullptr;
    engine::Sprite* livesIcon = nullptr;
    engine::Label* livesLabel = nullptr;
    engine::Sprite* remainingIcon = nullptr;
    engine::Label* remainingLabel = nullptr;
    engine::Sprite* lightButton = nullptr;
    engine::Label* lightCooldownLabel = nullptr;
    int lightCount = 0;
    engine::Label* lightCountLabel = nullptr;
    int lightCooldown = 0;
    engine::Sprite* iceButton = nullptr;
    engine::Label* iceCooldownLabel = nullptr;
    int iceCount = 0;
    engine::Label* iceCountLabel = nullptr;
    int iceCooldown = 0;
    engine::Sprite* speedButton = nullptr;
    engine::Label* speedCooldownLabel = nullptr;
    int shoeCount = 0;
    engine::Label* shoeCountLabel = nullptr;
    int speedCooldown = 0;
    int cannonType = 0;
    bool touchBlocked = true;
    engine::Sprite* coinIcon = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Sprite* upgradeIcon = nullptr;
    engine::Label* upgradeLabel = nullptr;
    int introFrames = 0;
    int mapNo = 0;
    int levelNo = 0;
    engine::Label* stageLabel = nullptr;
    engine::Sprite* innPanel = nullptr;
    std::array<FaceSprite*, 9> innFaces{};
    RefList<FaceSprite> allFaces;
    FaceSprite* pressedFace = nullptr;
    engine::Sprite* dragSprite = nullptr;
    RefList<HeroSprite> squad;
    RefList<HeroSprite> cannonSeat;
    RefList<HeroSprite> heroes;
    PArray squadRecords;
    RefList<Hit_particle> hitMarkers;
    bool started = false;
    bool heroSeated = false;
    RefList<EnemySprite> enemies;
    RefList<EnemySprite> previewEnemies;
    // While moveEnemies walks `enemies`: the slot it is at, and how many of the slots emptied
    // during the walked enemy's move lie before it.
    bool walkingEnemies = false;
    size_t walkedSlot = 0;
    size_t emptiedBehind = 0;
    std::vector<std::string> spawnQueue;
    int spawnCountdown = 0;
    int remainingEnemies = 0;
    int waveClock = 0;
    int nextWaveTime = 0;
    int waveIndex = 0;
    int lives = 3;
    PowerChargeBar* powerGauge = nullptr;
    bool charging = false;
    bool hasShot = false;
    engine::Vec2 aimPoint;
    int battleState = kPlaying;
    CoinSprite* coinCounter = nullptr;
    PArray stageFile;
    PArray stageRecord;
    int stageReward = 0;
    int comboTotal = 0;
    bool musicOn = false;
    bool soundOn = false;
    bool isChallenge = false;
    bool tiltAiming = false;
    int tiltAngle = 0;
    RefList<ComboCoinSprite> comboCoins;
    int coinItems = 0;
    int upgradeItems = 0;
    engine::Label* nameLabel = nullptr;
    engine::Sprite* squadMarker = nullptr;
    int dailyQuest2 = 0;
    int dailyQuest3 = 0;
    int dailyQuest5 = 0;
    int clearedInFirstMap = 0;
    int coinsAtStart = 0;
    bool paused = false;
    bool resumeDone = false;
    bool tickSeen = false;
    bool resumeWaiting = false;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    engine::EventListenerKeyboard* keyListener = nullptr;

    // Set when the stage file could not be played: the scene pops itself on entering.
    bool stageRefused = false;
};
