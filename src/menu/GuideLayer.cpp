/*
 * Shows the guide as one page picture at a time, with buttons to turn pages and to leave. A tap
 * goes through newMap, which picks the page number, and makeNewMap, which creates the new picture
 * off screen; slide then moves both pictures, and mapSetComplete drops the old one. The two slots
 * of pages_ swap roles by the parity of changes_. Hiding the page buttons during a slide is what
 * keeps a second turn from starting before the first has finished.
 */
#include "menu/GuideLayer.h"

#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "bridge/Bridge.h"
#include "data/OptionFile.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/event/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"

namespace {

constexpr int kZBackground = 1;
constexpr int kZPage = 2;
constexpr int kZFront = 3;
constexpr float kPageY = 10.f;
constexpr float kPageX = 100.f;
constexpr float kOffLeft = -960.f;
constexpr float kOffRight = 960.f;

// Both pages use this same duration, so they arrive together although their distances differ: 860
// for the incoming page and 1060 for the outgoing one.
engine::ActionInterval* slideTo(float x) {
    return engine::EaseExponentialIn::create(
        engine::MoveTo::create(GuideLayer::kSlideSeconds, at(x, kPageY)));
}

}  // namespace

engine::Scene* GuideLayer::scene(bool firstRun) {
    return screenScene<GuideLayer>([firstRun](GuideLayer* layer) { layer->firstRun_ = firstRun; });
}

bool GuideLayer::init() {
    if (!initTapScreen(this, &GuideLayer::onTouchBegan, &GuideLayer::onKeyReleased))
        return false;
    show_banner_Guide(0, 0);

    UiSprite("guide_bg_ad-hd.png", {0.f, 0.f}, at(0, 0), 0, this, kZBackground, true);
    backButton_ =
        UiSprite("shop_main_btn-hd.png", {0.f, 0.f}, at(820, 574), 0, this, kZFront, true);
    prevButton_ =
        UiSprite("campain_prevBtn-hd.png", {0.f, 0.f}, at(4, 220), 0, this, kZFront, false);
    nextButton_ =
        UiSprite("campain_nextBtn-hd.png", {0.f, 0.f}, at(860, 220), 0, this, kZFront, true);
    backButton_->setName("backBtn");
    prevButton_->setName("prevBtn");
    nextButton_->setName("nextBtn");

    // The first page goes into slot 0, which the first turn, with changes_ at 1, treats as
    // outgoing. Here the Korean picture replaces the English one, whereas makeNewMap lays it on
    // top as a child.
    pages_[0] = UiSprite(isKoreanLanguage() ? "guide_img1-hd_kr.png" : "guide_img1-hd.png",
                         {0.f, 0.f}, at(kPageX, kPageY), 0, this, kZFront, true);
    pages_[0]->setName("page1");

    // The options are read once, so a change made while this screen is open does not reach it.
    const OptionFile options = OptionFile::load();
    music_ = options.music();
    sound_ = options.sound();
    vibration_ = options.vibration();
    return true;
}

void GuideLayer::onExit() {
    Layer::onExit();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

// An odd changes_ puts the new page in slot 1 and the old one in slot 0; an even one reverses
// that. The answer is a reference to the slot, so callers can store into it.
engine::Sprite*& GuideLayer::incoming() {
    return pages_[changes_ % 2 == 1 ? 1 : 0];
}

engine::Sprite*& GuideLayer::outgoing() {
    return pages_[changes_ % 2 == 1 ? 0 : 1];
}

void GuideLayer::newMap(const std::string& direction) {
    // onTouchBegan ignores hidden buttons, so hiding them locks page turning until showPageButtons
    // runs.
    prevButton_->setVisible(false);
    nextButton_->setVisible(false);
    if (direction == "next" && page_ < kPages) {
        ++page_;
        makeNewMap(page_, direction);
    } else if (direction == "prev" && page_ > 1) {
        --page_;
        makeNewMap(page_, direction);
    } else {
        showPageButtons();  // no page to turn to: the buttons stay as they were
    }
}

void GuideLayer::makeNewMap(int page, const std::string& direction) {
    // This must come before incoming() is used: it makes the page now on screen the outgoing one.
    // Without it, the new sprite would overwrite the current page's slot.
    ++changes_;
    const bool next = direction == "next";
    engine::Sprite* sprite =
        UiSprite(format_string("guide_img%d-hd.png", page), {0.f, 0.f},
                 at(next ? kOffRight : kOffLeft, kPageY), 0, this, kZPage, true);
    sprite->setName(format_string("page%d", page));
    // The Korean page lies over the English one.
    if (isKoreanLanguage())
        UiSprite(format_string("guide_img%d-hd_kr.png", page), {0.f, 0.f}, {0.f, 0.f}, 1, sprite,
                 kZPage, true)
            ->setName("korean");
    incoming() = sprite;
    if (next)
        slideLeft();
    else
        slideRight();
}

void GuideLayer::slideLeft() {
    slide(kOffLeft);
}

void GuideLayer::slideRight() {
    slide(kOffRight);
}

void GuideLayer::slide(float outgoingX) {
    engine::Sprite* in = incoming();
    engine::Sprite* out = outgoing();
    if (in)
        in->runAction(slideTo(kPageX));
    // The callback sits on the outgoing page, so cleanup waits for the slide to end. With no
    // outgoing page there is nothing to wait for, and the buttons come back at once.
    if (out)
        out->runAction(engine::Sequence::create(
            {slideTo(outgoingX), engine::CallFunc::create([this] { mapSetComplete(); })}));
    else
        mapSetComplete();
}

void GuideLayer::mapSetComplete() {
    // Being a reference, out clears the slot in pages_ itself, which the next turn fills with its
    // incoming page.
    if (engine::Sprite*& out = outgoing()) {
        out->removeFromParent();
        out = nullptr;
    }
    showPageButtons();
}

void GuideLayer::showPageButtons() {
    prevButton_->setVisible(page_ > 1);
    nextButton_->setVisible(page_ < kPages);
}

bool GuideLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The back button is not tied to the page lock, so the guide can be left in the middle of a
    // slide.
    if (isTouchInsideCorner(backButton_, touch)) {
        goBack();
    } else if (prevButton_->isVisible() && isTouchInsideCorner(prevButton_, touch)) {
        playEffect("click");
        newMap("prev");
    } else if (nextButton_->isVisible() && isTouchInsideCorner(nextButton_, touch)) {
        playEffect("click");
        newMap("next");
    }
    return true;
}

void GuideLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK)
        goBack();
}

void GuideLayer::goBack() {
    playEffect("btnClick");
    hide_banner_Guide();
    if (!firstRun_) {
        nav::openMainMenu();
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // Popping first takes the guide off the stack, so the campaign map is pushed over the scene
    // that was beneath it.
    director->popScene();
    director->pushScene(nav::campaignMap());
}

void GuideLayer::playEffect(const char* name) const {
    if (sound_)
        EffSound::sharedSoundManager()->playSystemSound(name, "wav");
}
