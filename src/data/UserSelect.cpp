#include "data/UserSelect.h"

#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "data/SaveFiles.h"
#include "data/SaveNotice.h"
#include "data/Title_Image.h"
#include "engine/core/Director.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextField.h"
#include "engine/render/Sprite.h"
#include "menu/SoundManager.h"

namespace {}  // namespace

engine::Scene* UserSelect::scene() {
    return screenScene<UserSelect>();
}

bool UserSelect::init() {
    if (!Layer::init())
        return false;
    addEvents();
    Util2::setScaleNode(this);
    UiSprite("input_name-hd.png", {0.f, 0.f}, at(0, 0), 0, this, 0, true);
    startButton_ =
        UiSprite("input_name_startBtn-hd.png", {0.5f, 0.5f}, at(480, 280), 0, this, 1, true);
    return true;
}

void UserSelect::addEvents() {
    // The back key does nothing here: a new player has to give a name.
    addScreenEvents(
        this, [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); },
        [](engine::Touch*, engine::Event*) {},
        [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); },
        [](engine::KeyCode, engine::Event*) {});
}

void UserSelect::newName(Title_Image* title) {
    (void)title;
    // The field lies over an invisible picture that gives the typing area its place.
    engine::Sprite* background =
        UiSprite("touchtostart_small-hd.png", {0.5f, 0.5f}, at(477, 374), 0, this, 99, true);
    background->setOpacity(0);

    textField_ = engine::TextField::create("", "NotoSansKR-Medium.otf", 30.f, {360.f, 60.f});
    textField_->setTextColor({255, 255, 255, 255});
    textField_->setMaxLength(kMaxNameLength);
    textField_->setAnchorPoint({0.5f, 0.5f});
    textField_->setPosition(at(477, 374));
    // The keyboard's return key presses the start button, as on the phone.
    textField_->setReturnAction([this] {
        if (startButton_->isVisible())
            inputOK();
    });
    addChild(textField_, 100);
    textField_->attachWithIME();

    SoundManager::sharedAudioPlayer()->stopAudio();
}

bool UserSelect::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A touch on the field gives it the keyboard back (after a message box, say).
    if (textField_ && isTouchInside2(textField_, touch))
        textField_->attachWithIME();
    return true;
}

void UserSelect::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (startButton_->isVisible() && isTouchInside2(startButton_, touch))
        inputOK();
}

std::vector<TouchTarget> UserSelect::touchTargets() const {
    std::vector<TouchTarget> out;
    if (startButton_ && startButton_->isVisible())
        out.push_back(centreRuleTarget(startButton_));
    if (textField_)
        out.push_back(centreRuleTarget(textField_));
    return out;
}

bool UserSelect::isTouchInside2(engine::Node* button, engine::Touch* touch) const {
    return isTouchInsideCentre(button, touch);
}

void UserSelect::inputOK() {
    if (!textField_)
        return;  // the name was accepted already
    const std::string name = textField_->getString();
    if (name.empty()) {
        engine::showMessageBox("Please input your name", "");
        return;
    }
    if (!makeNewPlayer(name)) {
        // A save that cannot be read was told when it was found; that is what stands in the way.
        const std::string unreadable =
            playerState() == PlayerState::Unreadable
                ? unreadableSaveNotice(engine::FileUtils::getInstance()->getWritablePath())
                : std::string();
        // Going on would leave a player without save files; the name can be tried again.
        engine::showMessageBox(!unreadable.empty()
                                   ? unreadable
                                   : "Your player could not be saved. Please check the free "
                                     "storage and try again.",
                               "");
        return;
    }

    textField_->detachWithIME();
    textField_->removeFromParent();
    textField_ = nullptr;
    engine::Director* director = engine::Director::getInstance();
    director->popScene();
    director->pushScene(Title_Image::scene(true));
}
