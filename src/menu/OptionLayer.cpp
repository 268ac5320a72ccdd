/*
 * Shows the music and sound switches and writes each change to disk at once. A switch handler
 * first calls storeFlag and touches its member flag, the audio and the pictures only if that
 * returns true, so the screen does not run ahead of the file. The reset question has no state of
 * its own beyond the visibility of its sprites, and while it is open it takes the touches and the
 * back key. A confirmed reset removes the player's files as one group before the title opens.
 */
#include "menu/OptionLayer.h"

#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "bridge/Bridge.h"
#include "data/OptionFile.h"
#include "data/SaveFiles.h"
#include "data/SaveGroup.h"
#include "engine/core/Director.h"
#include "engine/event/Touch.h"
#include "engine/platform/Dialogs.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"
#include "menu/SoundManager.h"

namespace {

constexpr int kZBackground = 0;
constexpr int kZButton = 1;
// The question lies over the switches, and its two answers lie over the question.
constexpr int kZAlert = 5;
constexpr int kZAlertButton = 6;

// The pictures a switch pair carries for each value.
constexpr char kOnSelected[] = "option_on_btn_down-hd.png";
constexpr char kOnUnselected[] = "option_on_btn_up-hd.png";
constexpr char kOffSelected[] = "option_off_btn_down-hd.png";
constexpr char kOffUnselected[] = "option_off_btn_up-hd.png";

// What the reset deletes: the player, never the settings (OPTION.plist), the items and the boss
// rewards that the next player's files overwrite anyway.
constexpr const char* kPlayerFiles[] = {kUserFile,  kSoldierFile, kCompleteFile,
                                        kDailyFile, kOnceFile,    kTutorialFile};

engine::Sprite* button(const char* picture, float x, float y, int z, bool visible,
                       engine::Node* parent, const char* name) {
    // Anchored at its corner, not its centre as the main menu's buttons are, which is why the
    // touches here are tested with isTouchInsideCorner.
    engine::Sprite* s = UiSprite(picture, {0.f, 0.f}, at(x, y), 0, parent, z, visible);
    if (s)
        s->setName(name);
    return s;
}

}  // namespace

engine::Scene* OptionLayer::scene() {
    return screenScene<OptionLayer>();
}

bool OptionLayer::init() {
    if (!initTapScreen(this, &OptionLayer::onTouchBegan, &OptionLayer::onKeyReleased))
        return false;
    show_banner_Campaign(0, 0);
    UiSprite("option_bg-hd.png", {0.f, 0.f}, at(0, 0), 0, this, kZBackground, true);
    mainButton_ = button("shop_main_btn-hd.png", 820, 574, kZButton, true, this, "mainBtn");
    // createBtn loads the options for itself, so it does not depend on the flags set below; of
    // these, soundOn_ decides whether playEffect is heard.
    createBtn();
    const OptionFile options = OptionFile::load();
    musicOn_ = options.music();
    soundOn_ = options.sound();
    vibrationOn_ = options.vibration();
    return true;
}

void OptionLayer::onExit() {
    Layer::onExit();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

void OptionLayer::createBtn() {
    const OptionFile options = OptionFile::load();
    music_.on = button(kOnUnselected, 460, 388, kZButton, true, this, "musicOnBtn");
    music_.off = button(kOffUnselected, 620, 388, kZButton, true, this, "musicOffBtn");
    sound_.on = button(kOnUnselected, 460, 292, kZButton, true, this, "soundOnBtn");
    sound_.off = button(kOffUnselected, 620, 292, kZButton, true, this, "soundOffBtn");
    showValue(music_, options.music());
    showValue(sound_, options.sound());
    resetButton_ = button("option_reset_btn-hd.png", 300, 170, kZButton, true, this, "resetBtn");
    alert_ = button("option_alert-hd.png", 184, 140, kZAlert, false, this, "alert");
    alertYes_ = button("option_alert_yes-hd.png", 300, 200, kZAlertButton, false, this, "alertYes");
    alertNo_ = button("option_alert_no-hd.png", 520, 200, kZAlertButton, false, this, "alertNo");
}

// Exactly one button of the pair is drawn pressed: with on true, the on button gets its down
// picture and the off button its up picture.
void OptionLayer::showValue(const Pair& pair, bool on) {
    pair.on->setTexture(on ? kOnSelected : kOnUnselected);
    pair.off->setTexture(on ? kOffUnselected : kOffSelected);
}

bool OptionLayer::storeFlag(bool sound, bool on) {
    // Loaded afresh for each change, so that saving writes the new flag together with the file's
    // present values.
    OptionFile options = OptionFile::load();
    // Pressing the side that is already selected ends here, and the caller then does nothing: no
    // save, no click and no call to the music player.
    if ((sound ? options.sound() : options.music()) == on)
        return false;
    if (sound)
        options.setSound(on);
    else
        options.setMusic(on);
    if (!options.save()) {
        // The setting stays as it is on disk, and so does what the screen shows.
        saveNotice_.tell();
        return false;
    }
    return true;
}

void OptionLayer::soundSetOn() {
    if (!storeFlag(true, true))
        return;
    soundOn_ = true;
    // Played whatever the old setting: the player hears what was switched on.
    EffSound::sharedSoundManager()->playSystemSound("btnClick", "wav");
    showValue(sound_, true);
}

// Silent, unlike musicSetOff: by the time the switch has changed, effects are off.
void OptionLayer::soundSetOff() {
    if (!storeFlag(true, false))
        return;
    soundOn_ = false;
    showValue(sound_, false);
}

void OptionLayer::musicSetOn() {
    if (!storeFlag(false, true))
        return;
    musicOn_ = true;
    SoundManager::sharedAudioPlayer()->playAudio("main");
    playEffect("btnClick");
    showValue(music_, true);
}

void OptionLayer::musicSetOff() {
    if (!storeFlag(false, false))
        return;
    musicOn_ = false;
    // This also clears the player's track name. Otherwise a later playAudio("main") could take the
    // track for one that is still current and not start it.
    SoundManager::sharedAudioPlayer()->stopAudio();
    playEffect("btnClick");
    showValue(music_, false);
}

bool OptionLayer::isAlertShown() const {
    return alert_ && alert_->isVisible();
}

// The three sprites must change together, because isAlertShown looks at the question alone while
// onTouchBegan tests the answers.
void OptionLayer::showAlert(bool shown) {
    for (engine::Sprite* s : {alert_, alertYes_, alertNo_})
        s->setVisible(shown);
}

void OptionLayer::closeAlert() {
    playEffect("btnClick");
    showAlert(false);
}

bool OptionLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A touch outside both answers is swallowed, so it cannot reach a switch or the reset button
    // while the question is open.
    if (isAlertShown()) {
        if (isTouchInsideCorner(alertYes_, touch))
            resetOkPress();
        else if (isTouchInsideCorner(alertNo_, touch))
            closeAlert();
        return true;
    }
    if (isTouchInsideCorner(mainButton_, touch)) {
        goBack();
    } else if (isTouchInsideCorner(sound_.on, touch)) {
        soundSetOn();
    } else if (isTouchInsideCorner(sound_.off, touch)) {
        soundSetOff();
    } else if (isTouchInsideCorner(music_.on, touch)) {
        musicSetOn();
    } else if (isTouchInsideCorner(music_.off, touch)) {
        musicSetOff();
    } else if (isTouchInsideCorner(resetButton_, touch)) {
        playEffect("btnClick");
        showAlert(true);
    }
    return true;
}

void OptionLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK)
        return;
    // With the question open, the back key does the same as the no button.
    if (isAlertShown())
        closeAlert();
    else
        goBack();
}

void OptionLayer::resetOkPress() {
    // Closed before the commit, so that after a failure the player is back at the working switches
    // with the banner still up.
    showAlert(false);
    // One group: a reset cut short by a crash is finished or undone at the next start, never
    // left half done (a player without soldiers, or a new player with the old quests).
    SaveGroup reset;
    for (const char* file : kPlayerFiles)
        reset.remove(file);
    if (!reset.commit()) {
        engine::showMessageBox(kResetFailed, "");
        return;
    }
    playEffect("btnClick");
    hide_banner_Campaign();
    // Pushed over the options: the title finds no player and asks for a new name.
    engine::Director::getInstance()->pushScene(nav::titleScreen());
}

void OptionLayer::goBack() {
    playEffect("btnClick");
    hide_banner_Campaign();
    // The menu is built anew, so its init reads the flags changed here. Merely popping this scene
    // would uncover the old menu with the values it had loaded earlier.
    nav::openMainMenu();
}

void OptionLayer::playEffect(const char* name) const {
    if (soundOn_)
        EffSound::sharedSoundManager()->playSystemSound(name, "wav");
}
