/*
 * Builds the menu from the save files in init and turns a touch on a button into a change of
 * scene. Options and the shop are pushed over the menu, while the other destinations take its
 * place through replaceWith. Both ways go through leaving, which sets leaving_ so that a second
 * touch cannot open another screen; onEnter clears it when the menu is uncovered again. The review
 * badge has its own timer, which stops in onExit and is started again in onEnter.
 */
#include "menu/MenuLayer.h"

#include <vector>

#include "app/AppGlobals.h"
#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/CoinSprite.h"
#include "bridge/Bridge.h"
#include "data/CompleteFile.h"
#include "data/OptionFile.h"
#include "data/UserFile.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Dialogs.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"
#include "menu/SoundManager.h"
#include "quest/QuestFiles.h"

int g_nEnterRateBtn = 0;
bool g_bShowRateMsg = false;

namespace {

constexpr char kRateTimer[] = "tickRateBtn";
constexpr char kPlainQuestSheet[] = "menu_quest-hd.png";
constexpr char kCompleteQuestSheet[] = "menu_quest_complete-hd.png";
constexpr float kQuestCellWidth = 130.f;
constexpr float kQuestCellHeight = 170.f;
constexpr int kQuestCellsPerRow = 6;

// The six picture buttons; the quest button is built by checkQuest. All anchor (0.5, 0.5),
// z-order 1.
struct MenuButton {
    // Doubles as the node name by which onTouchBegan and touchTargets find the button, so a change
    // here must be made there too.
    const char* name;
    const char* picture;
    engine::Vec2 position;
};
constexpr MenuButton kButtons[] = {
    {"campaign", "menu_campain_btn-hd.png", {480, 420}},
    {"shop", "menu_shop_btn-hd.png", {190, 290}},
    {"challenge", "menu_challenge_btn-hd.png", {806, 300}},
    {"options", "menu_option_btn-hd.png", {650, 70}},
    {"guide", "menu_guide_btn-hd.png", {770, 70}},
    {"info", "menu_info_btn-hd.png", {890, 70}},
};
constexpr engine::Vec2 kQuestButton{482, 160};
constexpr int kButtonZ = 1;

constexpr char kReviewTitle[] = "Vardelune";
constexpr char kReviewKorean[] = "플레이스토어에 Vardelune\n별점과 리뷰를 남겨주세요!";
constexpr char kReviewEnglish[] = "Please rate this game\nand write a review at PlayStore!";

}  // namespace

engine::Scene* MenuLayer::scene() {
    return screenScene<MenuLayer>();
}

bool MenuLayer::init() {
    if (!initTapScreen(this, &MenuLayer::onTouchBegan, &MenuLayer::onKeyReleased))
        return false;

    // 1.
    const UserFile user = UserFile::load();
    // A file without this field counts as 0, the value with which askForReview goes on.
    g_nEnterRateBtn = user.hasField(UserFile::kRateState)
                          ? str2int(user.values()[UserFile::kRateState].asString())
                          : 0;
    show_banner_MainMenu(0, 0);
    // 2.
    UiSprite("menu_bg-hd.png", {0, 0}, at({0, 0}), 0, this, 0, true);
    // 3.
    coinCounter_ = CoinSprite::create("coin_img-hd.png");
    coinCounter_->coinCount(true);
    coinCounter_->setAnchorPoint({0, 0});
    coinCounter_->setPosition(at({0, 574}));
    addChild(coinCounter_, 1);
    // 4.
    const OptionFile options = OptionFile::load();
    // Must be read before createBtn, which starts the music only if music_ is already set.
    music_ = options.music();
    sound_ = options.sound();
    vibration_ = options.vibration();
    // 5.
    createBtn();
    // 6.
    askForReview();
    return true;
}

void MenuLayer::createBtn() {
    // Created hidden; it first appears through tickRateBtn, so it stays hidden as long as no blink
    // was started.
    rateBadge_ = UiSprite("menu_review-hd.png", {0, 0}, at({20, 10}), 0, this, 2, false);
    rateBadge_->setName("rateBadge");
    for (const MenuButton& b : kButtons)
        UiSprite(b.picture, {0.5f, 0.5f}, at(b.position), 0, this, kButtonZ, true)->setName(b.name);
    if (music_)
        SoundManager::sharedAudioPlayer()->playAudio("main");
    checkQuest();
}

void MenuLayer::checkQuest() {
    questButton_ = UiSprite("", {0.5f, 0.5f}, at(kQuestButton), 0, this, kButtonZ, true);
    questButton_->setName("quest");
    // The empty sprite takes the size of a frame, so the centre rule has an area to test.
    questButton_->setContentSize({kQuestCellWidth, kQuestCellHeight});
    if (quest::checkQuestFiles() == 0)
        createAni();
    else
        createAni_complete();
}

void MenuLayer::createAni() {
    playQuestAnimation(kPlainQuestSheet);
}

void MenuLayer::createAni_complete() {
    playQuestAnimation(kCompleteQuestSheet);
}

// Cuts the sheet row by row into cells of 130 by 170. Frame 7, for example, is column 7 % 6 = 1
// and row 7 / 6 = 1, so its cell starts at (130, 170). The 17 frames fill two rows and five cells
// of the third, and one loop takes 17 * 0.04 = 0.68 s.
void MenuLayer::playQuestAnimation(const char* sheet) {
    questSheet_ = sheet;
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < kQuestFrames; ++i)
        frames.push_back(engine::SpriteFrame::create(
            sheet,
            {kQuestCellWidth * float(i % kQuestCellsPerRow),
             kQuestCellHeight * float(i / kQuestCellsPerRow), kQuestCellWidth, kQuestCellHeight}));
    // The animation repeats forever, so without this a second call would leave two of them
    // changing the picture of the same sprite.
    questButton_->stopAllActions();
    questButton_->runAction(engine::RepeatForever::create(engine::Animate::create(
        engine::Animation::createWithSpriteFrames(frames, kQuestFrameDelay))));
}

void MenuLayer::askForReview() {
    if (g_nEnterRateBtn != 0 || g_bShowRateMsg)
        return;
    const CompleteFile complete = CompleteFile::load();
    // Goes on only with a mapCount of at least 2 and a clearedLevels(2) of at most 2: a count of 2
    // still asks, 3 no longer does.
    if (complete.mapCount() < 2 || complete.clearedLevels(2) > 2)
        return;
    blink_ = true;
    blinkRunning_ = true;
    schedule([this](float dt) { tickRateBtn(dt); }, kRateBlinkInterval, kRateTimer);
    // Outlives this layer: a menu built later in the same run returns at the top, so it neither
    // asks again nor starts its badge blinking.
    g_bShowRateMsg = true;
    engine::showMessageBox(isKoreanLanguage() ? kReviewKorean : kReviewEnglish, kReviewTitle);
}

// After each tick the badge is visible exactly when blink_ is true. askForReview starts with
// blink_ true and the badge still hidden, so the first tick sets it to false and leaves the badge
// hidden, and the second one shows it.
void MenuLayer::tickRateBtn(float) {
    const bool before = blink_;
    blink_ = !blink_;
    rateBadge_->setVisible(!before);
}

// Lists the visible buttons in the order in which onTouchBegan tests them.
std::vector<TouchTarget> MenuLayer::touchTargets() const {
    std::vector<TouchTarget> out;
    for (const char* name : {"options", "guide", "info", "campaign", "challenge", "shop", "quest"})
        if (const engine::Sprite* b = button(name); b && b->isVisible())
            out.push_back(centreRuleTarget(b));
    return out;
}

engine::Sprite* MenuLayer::button(const char* name) const {
    return dynamic_cast<engine::Sprite*>(getChildByName(name));
}

void MenuLayer::leaving() {
    leaving_ = true;
    if (sound_)
        EffSound::sharedSoundManager()->playSystemSound("btnClick", "wav");
    hide_banner_MainMenu();
}

// The destination is already built when it arrives here as an argument. Popping the menu before
// the push keeps the scene stack at the same depth, so the way back needs a newly built menu.
void MenuLayer::replaceWith(engine::Scene* destination) {
    auto* director = engine::Director::getInstance();
    director->popScene();
    director->pushScene(destination);
}

void MenuLayer::guideView() {
    leaving();
    replaceWith(nav::guide(GuideMode::FromMenu));
}

void MenuLayer::infoView() {
    leaving();
    replaceWith(nav::credits());
}

void MenuLayer::campainMode() {
    leaving();
    replaceWith(nav::campaignMap());
}

void MenuLayer::challengeMode() {
    leaving();
    // The other navigation actions leave the current track playing when they go.
    SoundManager::sharedAudioPlayer()->stopAudio();
    replaceWith(nav::challengeSelect());
}

void MenuLayer::gotoQuest() {
    leaving();
    replaceWith(nav::questScreen());
}

bool MenuLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The touch still counts as handled, but opens nothing while a screen change is under way.
    if (leaving_)
        return true;
    auto hit = [&](const char* name) {
        engine::Node* node = getChildByName(name);
        return node && isTouchInsideCentre(node, touch);
    };
    auto* director = engine::Director::getInstance();
    // First match wins; options and the shop open on top of the menu.
    if (hit("options")) {
        leaving();
        director->pushScene(nav::options());
    } else if (hit("guide")) {
        guideView();
    } else if (hit("info")) {
        infoView();
    } else if (hit("campaign")) {
        campainMode();
    } else if (hit("challenge")) {
        challengeMode();
    } else if (hit("shop")) {
        leaving();
        director->pushScene(nav::shopHub());
    } else if (hit("quest")) {
        gotoQuest();
    }
    return true;
}

void MenuLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    // The same latch as for touches keeps the exit question from appearing once a button has
    // started to leave.
    if (key == engine::KeyCode::BACK && !leaving_)
        callMsgPopupAppExit();
}

void MenuLayer::onEnter() {
    Layer::onEnter();
    // Uncovered again (a screen pushed over it popped itself): the menu works again, and the
    // badge blinks on.
    leaving_ = false;
    // On the first entry the timer from askForReview may already be running, and the isScheduled
    // test keeps it from being set up twice.
    if (blinkRunning_ && !isScheduled(kRateTimer))
        schedule([this](float dt) { tickRateBtn(dt); }, kRateBlinkInterval, kRateTimer);
}

void MenuLayer::onExit() {
    // blinkRunning_ stays set, which is how onEnter knows that it has to start the timer again.
    unschedule(kRateTimer);
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    Layer::onExit();
}
