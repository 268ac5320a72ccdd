/*
 * Shows the four mode pictures and the main button, and turns a touch into a change of scene. init
 * reads the options once and builds the sprites; onTouchBegan then tests the main button first and
 * the modes after it. Both ways out, goBack and goChallenge, hide the banner that init showed
 * before they leave.
 */
#include "challenge/challengeModeSelect.h"

#include "app/Navigation.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "bridge/Bridge.h"
#include "data/OptionFile.h"
#include "engine/core/Director.h"
#include "engine/event/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"
#include "menu/SoundManager.h"

namespace {

struct Place {
    const char* picture;
    engine::Vec2 position;
    const char* name;
};

// Design coordinates, anchor (0, 0).
constexpr Place kBackground{"challenge_mode_bg_ad-hd.png", {0, 0}, "background"};
constexpr Place kMainButton{"shop_main_btn-hd.png", {824, 578}, "mainBtn"};
// The order matters: onTouchBegan takes index i as mode i + 1, so a picture moved to another place
// in the array opens another board.
constexpr Place kModeButtons[challengeModeSelect::kModes] = {
    {"challenge_mode1-hd.png", {136, 266}, "mode1"},
    {"challenge_mode2-hd.png", {500, 266}, "mode2"},
    {"challenge_mode3-hd.png", {136, 10}, "mode3"},
    {"challenge_mode4-hd.png", {500, 10}, "mode4"},
};

// Answers null when UiSprite gives no sprite. The screen still opens then: isTouchInside and
// touchTargets both skip a null button.
engine::Sprite* build(const Place& place, engine::Node* parent, int z) {
    engine::Sprite* sprite =
        UiSprite(place.picture, {0.f, 0.f}, at(place.position), 0, parent, z, true);
    if (sprite)
        sprite->setName(place.name);
    return sprite;
}

}  // namespace

engine::Scene* challengeModeSelect::scene() {
    return screenScene<challengeModeSelect>();
}

bool challengeModeSelect::init() {
    if (!Layer::init())
        return false;
    addEvents();
    Util2::setScaleNode(this);
    show_banner_Guide(0, 0);
    // A snapshot: a sound option changed while this screen is up does not reach goBack or
    // goChallenge1.
    const OptionFile options = OptionFile::load();
    musicOn = options.music();
    soundOn = options.sound();
    vibrationOn = options.vibration();
    SoundManager::sharedAudioPlayer()->stopAudio();

    build(kBackground, this, 0);
    mainButton = build(kMainButton, this, 1);
    for (int i = 0; i < kModes; ++i)
        modeButtons[i] = build(kModeButtons[i], this, 1);
    return true;
}

void challengeModeSelect::onExit() {
    engine::Layer::onExit();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

void challengeModeSelect::addEvents() {
    addTapScreenEvents(this, &challengeModeSelect::onTouchBegan,
                       &challengeModeSelect::onKeyReleased);
}

bool challengeModeSelect::isTouchInside(engine::Node* button, engine::Touch* touch) const {
    return button && isTouchInsideCorner(button, touch);
}

std::vector<TouchTarget> challengeModeSelect::touchTargets() const {
    std::vector<TouchTarget> out;
    if (mainButton)
        out.push_back(cornerRuleTarget(mainButton));
    for (engine::Sprite* button : modeButtons)
        if (button)
            out.push_back(cornerRuleTarget(button));
    return out;
}

bool challengeModeSelect::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (isTouchInside(mainButton, touch)) {
        goBack();
        return true;
    }
    for (int i = 0; i < kModes; ++i) {
        if (!isTouchInside(modeButtons[i], touch))
            continue;
        // The third button has i = 2, so it lands in case 3 and opens mode 3; the default is the
        // fourth button.
        switch (i + 1) {
            case 1:
                goChallenge1();
                break;
            case 2:
                goChallenge2();
                break;
            case 3:
                goChallenge3();
                break;
            default:
                goChallenge4();
                break;
        }
        // The breaks above leave only the switch; this one leaves the loop, so one touch opens at
        // most one board and no button is tested after the scene has changed.
        break;
    }
    return true;
}

void challengeModeSelect::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK)
        goBack();
}

void challengeModeSelect::goBack() {
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound("btnClick", "wav");
    hide_banner_Guide();
    nav::openMainMenu();
}

void challengeModeSelect::goChallenge1() {
    // Only the first mode clicks.
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound("btnClick", "wav");
    goChallenge(1);
}

void challengeModeSelect::goChallenge2() {
    goChallenge(2);
}

void challengeModeSelect::goChallenge3() {
    goChallenge(3);
}

void challengeModeSelect::goChallenge4() {
    goChallenge(4);
}

void challengeModeSelect::goChallenge(int mode) {
    hide_banner_Guide();
    // The pop comes before the push so that the ranking board takes this screen's place on the
    // scene stack instead of lying on top of it.
    engine::Director* director = engine::Director::getInstance();
    director->popScene();
    director->pushScene(nav::rankingView(mode));
}
