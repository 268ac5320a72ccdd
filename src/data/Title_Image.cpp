#include "data/Title_Image.h"

#include "VardeluneVersion.h"
#include "app/AppGlobals.h"
#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "bridge/Bridge.h"
#include "data/Identity.h"
#include "data/OptionFile.h"
#include "data/SaveFiles.h"
#include "data/SaveNotice.h"
#include "data/UserCheck.h"
#include "data/UserSelect.h"
#include "engine/actions/Ease.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animation.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/SoundManager.h"

bool g_bSendNationFlurry = false;

namespace {

// These keys name the scheduled callbacks, so that a touch or a restart can cancel each one
// separately.
constexpr char kCheckKey[] = "userCheck";
constexpr char kIntroKey[] = "intro";

// The running soldiers: picture, and how far each runs per frame.
struct RunningSoldier {
    const char* picture;
    float speed;
};
constexpr RunningSoldier kRunners[Title_Image::kSoldiers] = {
    {"man_1_2-hd.png", 0.4f},
    {"man_2_1-hd.png", 0.8f},
    {"man_3_1-hd.png", 1.2f},
};
constexpr float kRunnerStartX = 1200.f;
constexpr float kRunnerY = 66.f;

// The line that repeats what the player was told about the save folder, over a dark band at
// the top of the title, clear of the version label.
constexpr float kNoticeWidth = 780.f;
constexpr float kNoticePadding = 8.f;
constexpr float kNoticeCentreX = 450.f;
constexpr float kNoticeTop = 632.f;

engine::Action* runningAnimation(int soldier) {
    const std::string sheet = format_string("man_%d_2_texture-hd.png", soldier);
    std::vector<engine::SpriteFrame*> frames;
    // Five frames, 200 wide, are cut at x = 200, 400, 600, 800 and 1000; the strip's first 200
    // pixels are not part of the run.
    for (int x = 200; x <= 1000; x += 200)
        frames.push_back(engine::SpriteFrame::create(sheet, engine::Rect(float(x), 0, 200, 200)));
    auto* animation = engine::Animation::createWithSpriteFrames(frames, 0.1f);
    return engine::RepeatForever::create(engine::Animate::create(animation));
}

}  // namespace

engine::Scene* Title_Image::scene(bool newPlayer) {
    return screenScene<Title_Image>(
        [newPlayer](Title_Image* layer) { layer->setNewPlayer(newPlayer); });
}

bool Title_Image::init() {
    if (!Layer::init())
        return false;
    addEvents();
    Util2::setScaleNode(this);

    UiSprite("title_img_front-hd.png", {0.f, 0.f}, at(0, 0), 0, this, 3, true);
    touchToStart_ = UiSprite("touchtostart-hd.png", {0.5f, 0.5f}, at(440, 40), 0, this, 4, false);
    UiLabel(std::string("V") + vardelune::kVersion, "NotoSansKR-Medium.otf", 28.f,
            engine::Color3B::WHITE, {0.5f, 0.f}, at(900, 600), 0, this, 10, true);
    for (int i = 0; i < kSoldiers; ++i) {
        soldiers_[i] = UiSprite(kRunners[i].picture, {0.f, 0.f}, at(kRunnerStartX, kRunnerY), 0,
                                this, 2, true);
        soldiers_[i]->setScaleX(-1.f);  // mirrored: they run to the left
    }
    titleText1_ = UiSprite("title_text1-hd.png", {0.5f, 0.5f}, at(-200, 0), 0, this, 4, true);
    titleText2_ = UiSprite("title_text2-hd.png", {0.5f, 0.5f}, at(1320, 300), 0, this, 4, true);
    placeAtStart();

    scheduleOnce([this](float) { userCheck(); }, kCheckDelay, kCheckKey);
    return true;
}

void Title_Image::addEvents() {
    addTapScreenEvents(this, &Title_Image::onTouchBegan, &Title_Image::onKeyReleased);
}

// Position, velocity and frame count are reset together because intro() moves the first text step
// by step from them; resetting only some would bend its path. Actions are stopped before new ones
// start, so a soldier never runs two animations at once, and the opacity is restored because a
// fade may have been stopped halfway.
void Title_Image::placeAtStart() {
    frameCount_ = 0;
    velocityX_ = 4.6f;
    velocityY_ = 10.3f;
    touchToStart_->stopAllActions();
    touchToStart_->setVisible(false);
    touchToStart_->setOpacity(255);
    titleText1_->stopAllActions();
    titleText1_->setPosition(at(-200, 0));
    titleText1_->setRotation(0.f);
    titleText2_->stopAllActions();
    titleText2_->setPosition(at(1320, 300));
    for (int i = 0; i < kSoldiers; ++i) {
        soldiers_[i]->stopAllActions();
        soldiers_[i]->setPosition(at(kRunnerStartX, kRunnerY));
        soldiers_[i]->runAction(runningAnimation(i + 1));
    }
}

void Title_Image::onEnter() {
    Layer::onEnter();
    // The first entry only sets the flag, as init() has already placed the sprites and scheduled
    // the check. Later entries are returns to this screen.
    if (shownBefore_)
        restartIntro();
    shownBefore_ = true;
}

void Title_Image::restartIntro() {
    unschedule(kIntroKey);
    placeAtStart();
    // The save-file check that a touch in the first second skipped stays skipped; the
    // animations run either way, the music only where it played before.
    if (playerState() != PlayerState::None)
        touchToStartPhase(phaseStarted_);
}

void Title_Image::onExit() {
    Layer::onExit();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

void Title_Image::userCheck() {
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    const bool player = checkSaveFiles();
    // What was told about a save that cannot be read stays on the title.
    showSaveNotice(unreadableSaveNotice(folder));
    if (player) {
        touchToStartPhase();
    } else if (playerState() == PlayerState::Unreadable) {
        // No name is asked for over a save that may still be whole: the game goes on without
        // saving to it.
        touchToStartPhase();
    } else if (!userSelectScene_) {
        if (wasSetAside(kUserFile))
            tellUserFileSetAside(folder);
        createUserNameInput();
    }
}

void Title_Image::showSaveNotice(const std::string& text) {
    if (text.empty() || saveNotice_)
        return;
    // As tall as the text needs (a long folder takes more lines), from the top down.
    saveNotice_ = UiLabel(text, "NotoSansKR-Medium.otf", 18.f, {kNoticeWidth, 0.f},
                          engine::TextHAlignment::LEFT, engine::Color3B::WHITE, {0.5f, 1.f},
                          at(kNoticeCentreX, kNoticeTop - kNoticePadding), 0, this, 12, true);
    const float height = saveNotice_->getContentSize().height + 2.f * kNoticePadding;
    auto* band =
        engine::LayerColor::create({0, 0, 0, 170}, kNoticeWidth + 2.f * kNoticePadding, height);
    band->setPosition(
        at(kNoticeCentreX - kNoticeWidth / 2.f - kNoticePadding, kNoticeTop - height));
    addChild(band, 11);
}

void Title_Image::touchToStartPhase(bool withMusic) {
    // Once true, this stays true. restartIntro() passes it back in as withMusic, so a title left
    // before its check ran comes back animated but silent.
    phaseStarted_ = phaseStarted_ || withMusic;
    const OptionFile options = OptionFile::load();
    music_ = options.music();
    sound_ = options.sound();
    vibration_ = options.vibration();
    if (music_ && withMusic)
        SoundManager::sharedAudioPlayer()->playAudio("Intro");

    touchToStart_->setVisible(true);
    touchToStart_->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeOut::create(1.f), engine::FadeIn::create(1.f)})));
    schedule([this](float dt) { intro(dt); }, kIntroKey);
}

void Title_Image::intro(float) {
    // The test is for equality, so the second text is sent in once, on step 100, and again only
    // after placeAtStart() has reset the count.
    if (++frameCount_ == 100)
        titleText2_->runAction(
            engine::EaseBounceOut::create(engine::MoveTo::create(1.5f, at(650, 300))));

    // The first title text flies up in a spinning arc and comes to rest unrotated.
    if (velocityY_ > -4.f) {
        // The upward speed falls from 10.3 to -4 by 0.1 a step, which takes about 143 steps. At
        // 4.6 to the right per step, the text ends about 658 units right of its start and 458
        // above it.
        titleText1_->setPosition(titleText1_->getPosition() + engine::Vec2(velocityX_, velocityY_));
        velocityY_ -= 0.1f;
        titleText1_->setRotation(titleText1_->getRotation() + 10.f);
    } else {
        // About 143 turns of 10 degrees add up to 1430, which is 10 short of four full circles;
        // setting 0 removes that last tilt.
        titleText1_->setRotation(0.f);
    }

    for (int i = 0; i < kSoldiers; ++i) {
        engine::Sprite* runner = soldiers_[i];
        runner->setPositionX(runner->getPositionX() - kRunners[i].speed);
        // A soldier that leaves on the left starts again on the right. Covering 1200 units takes
        // the slowest 3000 steps and the fastest 1000.
        if (runner->getPositionX() < 0.f)
            runner->setPositionX(kRunnerStartX + float(g_nMargin_x));
    }
}

bool Title_Image::onTouchBegan(engine::Touch*, engine::Event*) {
    // No player yet: the touch does nothing. One that cannot be read plays on unsaved.
    if (playerState() == PlayerState::None)
        return true;

    unschedule(kCheckKey);
    unschedule(kIntroKey);
    touchToStart_->stopAllActions();
    titleText1_->stopAllActions();
    titleText2_->stopAllActions();
    for (engine::Sprite* runner : soldiers_)
        runner->stopAllActions();

    if (!g_bSendNationFlurry) {
        setFlurryUserID();
        g_bSendNationFlurry = true;
    }
    engine::Director::getInstance()->pushScene(newPlayer_ ? nav::guide(GuideMode::FirstRun)
                                                          : nav::mainMenu());
    return true;
}

void Title_Image::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK)
        callMsgPopupAppExit();
}

void Title_Image::createUserNameInput() {
    engine::Director* director = engine::Director::getInstance();
    // The title is popped first, so the name entry takes its place in the stack instead of
    // covering it. UserSelect::inputOK() later swaps in a fresh title the same way.
    director->popScene();
    engine::Scene* nameEntry = UserSelect::scene();
    userSelectScene_ = nameEntry;
    // UserSelect::init() makes no text field; newName() does, and without it inputOK() would
    // return at once. The layer is looked up as the scene's first child.
    if (nameEntry->getChildrenCount() > 0)
        if (auto* userSelect = dynamic_cast<UserSelect*>(nameEntry->getChildren().front()))
            userSelect->newName(this);
    director->pushScene(nameEntry);
}
