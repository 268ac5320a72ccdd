/*
 * Runs the map selection screen, where the player leafs through one page per map and starts a
 * level's battle. The saved progress decides which page opens first and what data each page is
 * built from. A page receives this layer and reports back whether its map is open and how far the
 * player may go, which later governs what a touch may start. Pages alternate between two slots,
 * with the parity of a turn counter telling which slot is on screen. Touches and keys end in the
 * same few actions, and once one of them leaves the screen a flag makes later input ignored.
 */
#include "campaign/Campaign_Map.h"

#include <algorithm>

#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/CoinSprite.h"
#include "bridge/Bridge.h"
#include "data/CompleteFile.h"
#include "data/OptionFile.h"
#include "data/SoldierFile.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"
#include "menu/SoundManager.h"

namespace {

// Distance between neighbouring pages. An incoming page starts exactly this far to one side, and
// the outgoing one ends this far to the other.
constexpr float kPageWidth = 960.f;

// The screen's own pictures, anchor (0, 0) unless given.
struct Place {
    const char* picture;
    engine::Vec2 position;
};
constexpr Place kBackground{"campain_bg-hd.png", {0, 0}};
constexpr Place kMainButton{"shop_main_btn-hd.png", {820, 574}};
constexpr Place kPrevButton{"campain_prevBtn-hd.png", {4, 220}};
constexpr Place kNextButton{"campain_nextBtn-hd.png", {860, 220}};
constexpr Place kStartButton{"campain_startBtn-hd.png", {740, 10}};
constexpr Place kNoSoldier{"campain_noSoldier-hd.png", {480, 320}};  // anchor (0.5, 0.5)
constexpr Place kNoSoldierOk{"shop_okBtn-hd.png", {376, 190}};
constexpr engine::Vec2 kCoinCounter{0, 580};

// Drawing order: pages lie above the background but below the buttons, so a sliding page passes
// under them, and the notice covers everything. Its OK button goes one step above the notice.
constexpr int kZBackground = 0;
constexpr int kZPage = 1;
constexpr int kZButtons = 2;
constexpr int kZNotice = 10;

}  // namespace

engine::Scene* Campaign_Map::scene() {
    return namedScreenScene<Campaign_Map>("Campaign_Map");
}

bool Campaign_Map::init() {
    if (!Layer::init())
        return false;
    // 1.
    addScreenEvents(
        this, [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); },
        [](engine::Touch*, engine::Event*) {}, [](engine::Touch*, engine::Event*) {},
        [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); });
    Util2::setScaleNode(this);
    // Each way off this screen in goGame, goBack and the notice's OK pairs this with
    // hide_banner_Campaign; a new exit has to do the same.
    show_banner_Campaign(0, 0);

    // 2.
    const engine::Vec2 corner{0, 0};
    UiSprite(kBackground.picture, corner, at(kBackground.position), 0, this, kZBackground, true);
    mainButton_ =
        UiSprite(kMainButton.picture, corner, at(kMainButton.position), 0, this, kZButtons, true);
    prevButton_ =
        UiSprite(kPrevButton.picture, corner, at(kPrevButton.position), 0, this, kZButtons, true);
    nextButton_ =
        UiSprite(kNextButton.picture, corner, at(kNextButton.position), 0, this, kZButtons, true);
    startButton_ =
        UiSprite(kStartButton.picture, corner, at(kStartButton.position), 0, this, kZButtons, true);
    // The notice and its OK are built hidden. goGame reveals them, and the visibility of the OK
    // button is what puts the screen into its notice state.
    noSoldier_ = UiSprite(kNoSoldier.picture, {0.5f, 0.5f}, at(kNoSoldier.position), 0, this,
                          kZNotice, false);
    noSoldierOk_ = UiSprite(kNoSoldierOk.picture, corner, at(kNoSoldierOk.position), 0, this,
                            kZNotice + 1, false);
    coinCounter_ = CoinSprite::create("coin_img-hd.png");
    coinCounter_->coinCount(true);
    coinCounter_->setAnchorPoint(corner);
    coinCounter_->setPosition(at(kCoinCounter));
    addChild(coinCounter_, kZButtons);

    // 3. The highest open map; a damaged file (no map at all, or more than there are) still
    // shows a page that exists.
    progress_ = CompleteFile::load().values();
    // With 4 maps in the file page 4 opens, with none page 1, and with 20 page 15.
    page_ = std::clamp(int(progress_.size()), 1, kMaps);
    // Set before the page is made, because the page reports its own state through mapState and
    // that answer has to win.
    pagePlayable_ = 1;
    makeMap(page_);

    // 4.
    const OptionFile options = OptionFile::load();
    music_ = options.music();
    sound_ = options.sound();
    vibration_ = options.vibration();
    if (music_)
        SoundManager::sharedAudioPlayer()->playAudio("main");

    // 5.
    showPageButtons();
    return true;
}

// Hides the button that would lead past either end. Since touches and keys both require a visible
// button, this also stops turns there, and it must run after every change of page_.
void Campaign_Map::showPageButtons() {
    prevButton_->setVisible(page_ > 1);
    nextButton_->setVisible(page_ < kMaps);
}

// No turns yet means slot A, one turn slot B, two turns slot A again. The answer is null only
// while the slot is unfilled.
Level_Map* Campaign_Map::shownPage() const {
    return pageChanges_ % 2 == 1 ? slotB_.get() : slotA_.get();
}

void Campaign_Map::addPage(Level_Map* page) {
    page->setAnchorPoint({0, 0});
    addChild(page, kZPage);
}

void Campaign_Map::makeMap(int map) {
    Level_Map* page = Level_Map::create();
    // A map beyond the saved progress gets an empty array instead of an index past the end. This
    // happens when the file holds no map and page 1 is opened anyway.
    const PValue empty = PValue::array();
    page->setData(map >= 1 && map <= int(progress_.size()) ? progress_[size_t(map - 1)] : empty,
                  map, this);
    page->setPosition(at({0, 0}));
    addPage(page);
    slotA_ = page;
}

// Hides the start button first, whatever the direction. At the first or last map, or with another
// word as direction, no page is made and page_ stays as it was.
void Campaign_Map::newMap(const std::string& direction) {
    // 1.
    startButton_->setVisible(false);
    // 2.
    if (direction == "next" && page_ < kMaps) {
        page_ += 1;
        makeNewMap(page_, "next");
    } else if (direction == "prev" && page_ >= 2) {
        page_ -= 1;
        makeNewMap(page_, "prev");
    }
    // 3.
    showPageButtons();
}

void Campaign_Map::makeNewMap(int map, const std::string& direction) {
    // Counted before anything else: the slot for the new page, the choice of the outgoing page and
    // shownPage all read the new parity.
    pageChanges_ += 1;
    Level_Map* page = Level_Map::create();
    // Map k sits at index k - 1, so with 4 maps saved, map 4 gets its data and map 5 is built as a
    // page without data. The caller keeps `map` at 1 or more.
    if (map <= int(progress_.size()))
        page->setData(progress_[size_t(map - 1)], map, this);
    else
        page->noData("noData", map, this);
    const bool next = direction == "next";
    // The next map waits to the right of the screen at x = 960, the previous one to the left at x
    // = -960.
    page->setPosition(at({next ? kPageWidth : -kPageWidth, 0}));
    // The new page takes the slot of the page from two turns ago. The page from the last turn
    // stays in the other slot, where the slide finds it as the outgoing one.
    addPage(page);
    (pageChanges_ % 2 == 1 ? slotB_ : slotA_) = page;
    if (next)
        slideLeft();
    else
        slideRight();
}

void Campaign_Map::slideLeft() {
    // The counter has already moved on, so the outgoing page is in the slot shownPage does not
    // answer. After the first turn that is slot A.
    Level_Map* outgoing = pageChanges_ % 2 == 1 ? slotA_.get() : slotB_.get();
    slideOut(outgoing, -kPageWidth);
    slideIn(shownPage());
}

void Campaign_Map::slideRight() {
    Level_Map* outgoing = pageChanges_ % 2 == 1 ? slotA_.get() : slotB_.get();
    slideOut(outgoing, kPageWidth);
    slideIn(shownPage());
}

void Campaign_Map::slideOut(Level_Map* page, float x) {
    if (!page)
        return;
    // A page still sliding in from the turn before leaves from where it got to.
    page->stopAllActions();
    // Gone once it is off the screen, so turning pages never grows the scene.
    page->runAction(engine::Sequence::create(
        {engine::EaseExponentialIn::create(engine::MoveTo::create(kSlideSeconds, at({x, 0}))),
         engine::RemoveSelf::create()}));
}

// Uses the same time and easing as slideOut, so after an undisturbed turn both pages move as one
// strip and no gap opens between them.
void Campaign_Map::slideIn(Level_Map* page) {
    page->runAction(
        engine::EaseExponentialIn::create(engine::MoveTo::create(kSlideSeconds, at({0, 0}))));
}

void Campaign_Map::mapState(int state) {
    pagePlayable_ = state;
}

// The value plays two parts: it is the highest level a touch on a point may start, and the level
// goGame starts.
void Campaign_Map::setCurrent(int level) {
    currentLevel_ = level;
}

void Campaign_Map::playEffect(const char* name) const {
    if (sound_)
        EffSound::sharedSoundManager()->playSystemSound(name, "wav");
}

// The flag goes up before the scenes change, so a second touch cannot start another departure. The
// destination takes the map's place on the stack, and leaving it leads to whatever lay below the
// map.
void Campaign_Map::leaveTo(engine::Scene* destination) {
    leaving_ = true;
    auto* director = engine::Director::getInstance();
    director->popScene();
    director->pushScene(destination);
}

void Campaign_Map::goGame() {
    // 1.
    const SoldierFile soldiers = SoldierFile::load();
    // A single filled slot is enough to go on. This check precedes the one for a locked map, so
    // the notice also appears on a locked page.
    int empty = 0;
    for (int i = 0; i < SoldierFile::kSlots; ++i)
        if (soldiers.slot(i).isEmpty())
            ++empty;
    if (empty == SoldierFile::kSlots) {
        noSoldier_->setVisible(true);
        noSoldierOk_->setVisible(true);
        // The notice stands alone on the map's background: nothing of the page shows half
        // covered behind it, and it only goes with the screen.
        if (Level_Map* page = shownPage())
            page->setVisible(false);
        return;
    }
    // 2.
    if (pagePlayable_ != 1)
        return;
    // 3.
    playEffect("fire");
    hide_banner_Campaign();
    // 4, 5. Before the tutorial is done every start is the tutorial's.
    if (isTutorialDone()) {
        // Reached only for a real battle; a start that leads to the tutorial is not counted.
        countFullbanner_Game();
        leaveTo(nav::battle(page_, currentLevel_));
    } else {
        leaveTo(nav::tutorial());
    }
}

// Serves the main button and the back key. The key gets here even while the notice is up, since
// onKeyReleased does not test for it on that path.
void Campaign_Map::goBack() {
    playEffect("btnClick");
    hide_banner_Campaign();
    leaving_ = true;
    nav::openMainMenu();
}

// Returns true on every path, so the layer claims each touch, including those it ignores.
bool Campaign_Map::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (leaving_)
        return true;
    const engine::Vec2 p = hitTestPoint(touch);
    // A hidden button keeps its place on the screen, so its visibility has to be tested along with
    // its area.
    auto hits = [&](const engine::Sprite* button) {
        return button->isVisible() && isInsideCornerRule(button, p);
    };
    // While the notice is up only its OK reacts.
    if (noSoldierOk_->isVisible()) {
        if (hits(noSoldierOk_)) {
            noSoldier_->setVisible(false);
            noSoldierOk_->setVisible(false);
            playEffect("fire");
            hide_banner_Campaign();
            leaveTo(nav::soldierShop());
        }
        return true;
    }
    if (isInsideCornerRule(mainButton_, p)) {
        goBack();
    } else if (hits(prevButton_)) {
        pressPageButton(prevButton_);
    } else if (hits(nextButton_)) {
        pressPageButton(nextButton_);
    } else if (hits(startButton_)) {
        goGame();
    } else {
        // The first square containing the touch decides and ends the search, even if its level is
        // still locked. With currentLevel_ at 6, point 3 starts level 3 and point 7 does nothing.
        // The edges themselves count as outside.
        for (int n = 1; n <= Level_Map::kLevels; ++n) {
            const engine::Vec2 corner = at(Level_Map::pointPosition(n - 1));
            const float size = Level_Map::kPointSize;
            const bool inside =
                corner.x < p.x && p.x < corner.x + size && corner.y < p.y && p.y < corner.y + size;
            if (!inside)
                continue;
            if (n <= currentLevel_) {
                // goGame takes the level from this field, so the choice is stored before the call.
                currentLevel_ = n;
                goGame();
            }
            break;
        }
    }
    return true;
}

// Lists what onTouchBegan would react to. The two must be changed together, including the order in
// which the points are tested.
std::vector<TouchTarget> Campaign_Map::touchTargets() const {
    if (noSoldierOk_->isVisible())
        return {cornerRuleTarget(noSoldierOk_)};
    std::vector<TouchTarget> out{cornerRuleTarget(mainButton_)};
    for (const engine::Sprite* b : {prevButton_, nextButton_, startButton_})
        if (b->isVisible())
            out.push_back(cornerRuleTarget(b));
    // The points that start a level: up to the current one, on an open page. The squares of
    // points 4 and 9 overlap by 6 units, where point 4, tested first, answers: point 9 is
    // listed without that band.
    const Level_Map* page = shownPage();
    if (!page || pagePlayable_ != 1)
        return out;
    std::vector<engine::Rect> squares;
    for (int n = 1; n <= Level_Map::kLevels; ++n) {
        const engine::Vec2 corner = Level_Map::pointPosition(n - 1);
        engine::Rect square{corner.x, corner.y, Level_Map::kPointSize, Level_Map::kPointSize};
        // Trims the square from the top where an earlier one begins inside its height and shares
        // some of its width. An overlap of 6 units leaves a height of kPointSize - 6. Overlaps
        // from below or the side are not trimmed.
        for (const engine::Rect& earlier : squares) {
            const bool acrossX = earlier.origin.x < square.origin.x + square.size.width &&
                                 square.origin.x < earlier.origin.x + earlier.size.width;
            const float top = square.origin.y + square.size.height;
            if (acrossX && earlier.origin.y > square.origin.y && earlier.origin.y < top)
                square.size.height = earlier.origin.y - square.origin.y;
        }
        squares.push_back(square);
        if (n <= currentLevel_)
            out.push_back({page->getChildByName(format_string("point%d", n)), square});
    }
    return out;
}

// Any button other than the previous one counts as next, so callers may pass only these two.
void Campaign_Map::pressPageButton(const engine::Sprite* button) {
    playEffect("click");
    newMap(button == prevButton_ ? "prev" : "next");
}

void Campaign_Map::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (leaving_)
        return;
    if (key == engine::KeyCode::BACK) {
        goBack();
        return;
    }
    // The desktop's arrow keys and mouse wheel press the page buttons, when they could be
    // touched.
    const bool previous = key == engine::KeyCode::LEFT_ARROW || key == engine::KeyCode::UP_ARROW;
    const bool next = key == engine::KeyCode::RIGHT_ARROW || key == engine::KeyCode::DOWN_ARROW;
    // Other keys give a null button and fall through without effect.
    engine::Sprite* button = previous ? prevButton_ : next ? nextButton_ : nullptr;
    if (button && button->isVisible() && !noSoldierOk_->isVisible())
        pressPageButton(button);
}

// The children go first, so that sprite frames only they were using can be dropped from the cache.
// The listeners hold `this` in their lambdas and must not outlive the layer.
void Campaign_Map::onExit() {
    removeAllChildren();
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->removeEventListenersForTarget(this);
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    Layer::onExit();
}
