// Lives, the end of the battle, the pause and the way back from the background, and the three
// ways out: replay, next stage and back to the main menu.

#include "app/Navigation.h"
#include "battle/CoinSprite.h"
#include "battle/ComboCoinSprite.h"
#include "battle/EnemySprite.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "battle/GameLayerSupport.h"
#include "battle/HeroSprite.h"
#include "battle/Hit_particle.h"
#include "battle/ResultPanel.h"
#include "bridge/Bridge.h"
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

// Counts a battle down to its result and leads the layer into the next one or out of it. Each
// enemy that falls or gets through lowers remainingEnemies; when none are left, or no lives,
// battleState leaves kPlaying and gameEnd() tidies up and pushes the panel. Pausing pushes the
// same panel scene, with the paused flag guarding against a second one. Replay, a further stage
// and the way to the main menu first stop the scheduled steps, then hide the inn, then remove the
// sprites, and only then set up or open anything new.
GameLayer* g_pGameLayer = nullptr;

namespace {

// Pushes the result and pause panel over the battle and answers its builders.
ResultPanel* pushPanel() {
    engine::Scene* scene = nav::resultPanel();
    engine::Director::getInstance()->pushScene(scene);
    // The result is null when the child is missing or of another type, so callers test it. The
    // scene has been pushed by then in either case.
    return dynamic_cast<ResultPanel*>(scene->getChildByName("GameEnd"));
}

}  // namespace

// Takes a defeated enemy off the count and ends the battle as won when it was the last. Types 1_4
// and 1_5 also count towards their own quests, but not in a challenge.
void GameLayer::removeEnemy(EnemySprite* enemy) {
    // dropEnemy() and removeFromParent() may let go of the last references; this one keeps the
    // enemy alive until the method returns.
    const engine::RefPtr<EnemySprite> keep = enemy;
    dailyQuest5 += 1;
    const std::string type = enemy->getType();
    if (type == "1_4" && !isChallenge)
        dailyQuest2 += 1;
    if (type == "1_5" && !isChallenge)
        dailyQuest3 += 1;
    remainingEnemies -= 1;
    if (remainingLabel)
        remainingLabel->setString(format_string("%d", remainingEnemies));
    dropEnemy(enemy);
    enemy->removeFromParent();
    // The kPlaying test lets the battle end only once, even if more enemies are removed after the
    // result is decided.
    if (remainingEnemies <= 0 && battleState == kPlaying) {
        battleState = kWon;
        gameEnd();
    }
}

void GameLayer::lostLife(EnemySprite* enemy) {
    escaped(enemy, false);
}

// A boss that gets through takes every life at once.
void GameLayer::lostLifeBoss(EnemySprite* enemy) {
    escaped(enemy, true);
}

// Shared by ordinary enemies and bosses. With 3 lives left an ordinary enemy leaves 2 and a boss
// leaves 0; either way the enemy is also taken off the remaining count.
void GameLayer::escaped(EnemySprite* enemy, bool boss) {
    const engine::RefPtr<EnemySprite> keep = enemy;
    remainingEnemies -= 1;
    lives = boss ? 0 : lives - 1;
    if (remainingLabel)
        remainingLabel->setString(format_string("%d", remainingEnemies));
    if (livesLabel)
        livesLabel->setString(format_string("x %d", lives));
    dropEnemy(enemy);
    enemy->removeFromParent();
    if ((remainingEnemies <= 0 || lives == 0) && battleState == kPlaying) {
        // Lives are tested first, so losing the last life to the last enemy counts as a defeat.
        battleState = lives == 0 ? kLost : kWon;
        gameEnd();
    }
}

void GameLayer::gameEnd() {
    // This also discards the end of a running shot, which would have restored the resting picture
    // and started waitForJump; the picture is therefore set by hand below.
    cannon->stopAllActions();
    cannon->setSpriteFrame(cannonRestFrame.get());
    unschedule("waitForJump");
    muzzleFlash->setVisible(true);
    if (musicOn)
        battle::stopMusic();

    // At zero tickCooldowns() skips a cooldown, so nothing writes to the labels hidden below.
    lightCooldown = iceCooldown = speedCooldown = 0;
    for (engine::Label* l : {lightCooldownLabel, iceCooldownLabel, speedCooldownLabel}) {
        l->setString("0");
        l->setVisible(false);
    }
    for (int number = 1; number <= 3; ++number)
        setMagicButtonPicture(number, true);

    openResultPanel();
}

void GameLayer::openResultPanel() {
    ResultPanel* panel = pushPanel();
    if (!panel)
        return;
    // Map 2, level 3 gives "2-3", which a challenge reports as "Challenge_2-3".
    const std::string stage = format_string("%d-%d", mapNo, levelNo);
    // Tested before the outcome, so a challenge ends in challengeEnd() whether it was won or lost.
    if (isChallenge) {
        panel->challengeEnd(squadRecords, comboTotal, stageReward, lives, mapNo, levelNo, coinItems,
                            upgradeItems, this, waveClock, shoeCount, lightCount, iceCount);
        flurry_stage("Challenge_" + stage, false);
    } else if (battleState == kLost) {
        panel->gameOver_lose(this, shoeCount, lightCount, iceCount, levelNo);
        flurry_stage(stage, false);
    } else {
        panel->gameOver_win(squadRecords, comboTotal, stageReward, lives, mapNo, levelNo, coinItems,
                            upgradeItems, this, shoeCount, lightCount, iceCount);
        flurry_stage(stage, true);
    }
}

// Gives the panel the current battleState and sets paused, which keeps pauseGame() and
// tickResume() from pushing another panel on top.
void GameLayer::openPausePanel() {
    if (ResultPanel* panel = pushPanel())
        panel->gamePause(this, battleState, levelNo);
    paused = true;
}

void GameLayer::pauseGame(int) {
    // The click comes before the test, so pressing again while paused still sounds but opens
    // nothing.
    if (soundOn)
        battle::playEffect("btnClick");
    if (paused)
        return;
    openPausePanel();
}

void GameLayer::pauseAtOnce() {
    // The pause keys' own test: a battle that could not be paused by hand is left as it is.
    if (stageRefused || !pauseButton || !pauseButton->isVisible() || battleState != kPlaying ||
        paused)
        return;
    openPausePanel();
    battleState = kPausedByPlayer;
}

// Mode 0 ends the pause directly. Mode 1 schedules tickResume(), which brings up the pause panel
// once the game is ticking again. Both then enable input and set the state back to playing.
void GameLayer::resumeGame(int mode) {
    if (stageRefused)
        return;  // no battle was built to pause
    if (mode == 0) {
        paused = false;
    } else if (mode == 1 && !resumeWaiting) {
        // Both flags are cleared before polling starts, so a tick from earlier does not count as
        // the awaited one.
        resumeDone = tickSeen = false;
        schedule([this](float dt) { tickResume(dt); }, 0.1f, "tickResume");
        // Prevents a second schedule while one is pending; tickResume() or stopBattleSteps()
        // clears it.
        resumeWaiting = true;
    }
    if (touchListener)
        touchListener->setEnabled(true);
    if (keyListener)
        keyListener->setEnabled(true);
    battleState = kPlaying;
}

// Only notes that a tick has arrived, the signal tickResume() waits for.
void GameLayer::tickGamePlay(float) {
    tickSeen = true;
}

// Polled every 0.1 seconds. It does nothing until a tick has been seen, then unschedules itself
// and opens the pause panel unless the battle is already paused.
void GameLayer::tickResume(float) {
    if (!tickSeen || resumeDone)
        return;
    unschedule("tickResume");
    if (!paused)
        openPausePanel();
    resumeDone = true;
    resumeWaiting = false;
}

// The names must match those given to schedule() and scheduleOnce(). A new battle step has to be
// listed here too, or it would run on into a rebuilt battle.
void GameLayer::stopBattleSteps() {
    for (const char* step : {"introTitle", "introPan", "readyAni", "tick", "tickMagicLight",
                             "tickMagicIce", "waitForJump", "tickResume"})
        unschedule(step);
    // tickResume has just been cancelled and can no longer clear this flag; left set, it would
    // keep resumeGame(1) from scheduling again.
    resumeWaiting = false;
    // A shot cut short by the panel would otherwise schedule the next jump into the new intro.
    cannon->stopAllActions();
    cannon->setSpriteFrame(cannonRestFrame.get());
}

// Detaches the nodes first and empties the lists afterwards. A hero can stand in two lists at
// once, since joinSquad() adds it to both heroes and squad, and the lists' references keep it
// alive through the repeated call.
void GameLayer::removeAllSprite() {
    for (const auto* list : {&heroes, &cannonSeat, &squad})
        for (const auto& hero : *list)
            hero->removeFromParent();
    for (const auto& face : allFaces)
        face->removeFromParent();
    for (const auto* list : {&enemies, &previewEnemies})
        for (const auto& enemy : *list)
            enemy->removeFromParent();
    for (const auto& marker : hitMarkers)
        marker->removeFromParent();
    for (const auto& coin : comboCoins)
        coin->removeFromParent();
    if (dragSprite)
        dragSprite->removeFromParent();
    // dragSprite and pressedFace point at nodes that have just been removed, so they are cleared
    // along with the lists.
    dragSprite = nullptr;
    pressedFace = nullptr;
    heroes.clear();
    cannonSeat.clear();
    squad.clear();
    allFaces.clear();
    enemies.clear();
    previewEnemies.clear();
    hitMarkers.clear();
    comboCoins.clear();
    squadRecords.clear();
}

void GameLayer::replayGame() {
    paused = false;
    rebuild();
}

// After level 10 it records level 1 of the next map and returns to the map; otherwise it moves up
// one level and rebuilds in place.
void GameLayer::nextGame() {
    paused = false;
    // Records are indexed from 0, so levelNo is already the index of the next level: with 4
    // records, level 4 finds no record 5.
    if (levelNo > 9 || size_t(levelNo) >= stageFile.size()) {
        if (levelNo > 9)
            coinCounter->dataFileUpdate(mapNo + 1, 1);
        else
            // The file has no record for the next level: say so, and go back to the map.
            refuseStage(format_string("level%d.plist", mapNo),
                        format_string("no stage record %d", levelNo + 1));
        leaveTo(nav::campaignMap, 1);
        return;
    }
    levelNo += 1;
    // Comes after the increment, so the level written is the one about to be played.
    coinCounter->dataFileUpdate(mapNo, levelNo);
    rebuild();
}

// Replay and next stage: the engine runs again, the old battle goes, a new one is set up.
void GameLayer::rebuild() {
    auto* director = engine::Director::getInstance();
    if (director->isPaused())
        director->resume();
    // The steps stop before the sprites go, so none of them runs on emptied lists.
    stopBattleSteps();
    removeINN();
    removeAllSprite();
    battleState = kPlaying;
    startButton->setVisible(false);
    // Comes after the clearing, so the new battle does not add to the old lists.
    reset();
    if (touchListener)
        touchListener->setEnabled(true);
    if (keyListener)
        keyListener->setEnabled(true);
}

// Cleans up like rebuild() but sets up no new battle. The director is resumed at the end, so the
// menu does not open on a paused engine.
void GameLayer::goBackMenu() {
    stopBattleSteps();
    removeINN();
    removeAllSprite();
    nav::openMainMenu(2);
    engine::Director::getInstance()->resume();
}

// With three scenes and two to pop, both go and the destination is pushed on the one left. With
// two scenes only one can go, so the destination replaces the last. The destination comes as a
// function, so its scene is built only after the popping.
void GameLayer::leaveTo(engine::Scene* (*destination)(), int scenesToPop) {
    auto* director = engine::Director::getInstance();
    // The screen below the battle stays: pop the battle (and its panel), never the last scene.
    int popped = 0;
    while (popped < scenesToPop && director->getSceneCount() > 1) {
        director->popScene();
        ++popped;
    }
    engine::Scene* next = destination();
    if (popped < scenesToPop)
        director->replaceScene(next);
    else
        director->pushScene(next);
}
