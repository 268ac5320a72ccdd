/*
 * Runs a pick-up on the field from appearing to collection and keeps used coins for later battles.
 * After create(), startAni() picks the item's pictures and motion() lets the coin rise and settle;
 * Ready() then starts the spin, and hit() ends in removeSelf(), which hands the coin to the
 * battle. recycle() and stock() fill a shared pool that create() draws on first. The coin's place
 * must be set before startAni(), because the motion is aimed at the position found then.
 */
#include "battle/ComboCoinSprite.h"

#include <vector>

#include "battle/GameLayer.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/NodePool.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"

namespace {
constexpr float kCell = 54.f;
constexpr int kSpinFrames = 8;
constexpr float kSpinDelay = 0.1f;
constexpr int kItems = 5;

constexpr const char* kSheets[] = {"comboCoin-hd.png", "comboItem1-hd.png", "comboItem2-hd.png",
                                   "comboItem3-hd.png", "comboItem4-hd.png"};

// The first frame and the spin of each item's sheet, cut once and shared by every coin.
struct ItemSheets final : engine::ResetCache {
    engine::RefPtr<engine::SpriteFrame> first[kItems];
    engine::RefPtr<engine::Animation> spin[kItems];

    // The first frame marks a sheet as already cut, so it and the spin must be filled and cleared
    // together. The eight frames start at x 0, 54, 108 and so on to 378, and one turn takes 0.8
    // seconds.
    void cut(int item, const char* sheet) {
        if (first[item])
            return;
        first[item] = engine::SpriteFrame::create(sheet, {0.f, 0.f, kCell, kCell});
        std::vector<engine::SpriteFrame*> frames;
        for (int i = 0; i < kSpinFrames; ++i)
            frames.push_back(
                engine::SpriteFrame::create(sheet, {kCell * float(i), 0.f, kCell, kCell}));
        spin[item] = engine::Animation::createWithSpriteFrames(frames, kSpinDelay);
    }
    void clear() override {
        for (int i = 0; i < kItems; ++i) {
            first[i].reset();
            spin[i].reset();
        }
    }
};

ItemSheets& sheets() {
    static auto* cut = new ItemSheets();
    return *cut;
}

engine::NodePool<ComboCoinSprite>& pool() {
    static auto* kept = new engine::NodePool<ComboCoinSprite>(64);
    return *kept;
}

int itemIndex(int item) {
    return item >= 0 && item < kItems ? item : 0;
}
}  // namespace

ComboCoinSprite* ComboCoinSprite::create() {
    ComboCoinSprite* coin = pool().take();
    if (!coin)
        return engine::makeAutoreleased<ComboCoinSprite>();
    // The fields of the last use are cleared here, while the appear, spin and pick-up motions stay
    // so that they can run again.
    coin->resetForReuse();
    coin->item = 0;
    coin->ready = false;
    coin->battle = nullptr;
    coin->firstFrame.reset();
    coin->spinAnimation.reset();
    return coin;
}

void ComboCoinSprite::recycle(ComboCoinSprite* coin) {
    if (!coin)
        return;
    // Holds the coin through its removal, since the parent's reference may be the last one.
    const engine::RefPtr<ComboCoinSprite> keep = coin;
    coin->removeFromParent();
    // A coin that still has a parent or children is not kept, as a later create() would hand it
    // out in that condition.
    if (!coin->getParent() && coin->getChildrenCount() == 0)
        pool().give(coin);
}

void ComboCoinSprite::stock(size_t count) {
    while (pool().size() < count) {
        ComboCoinSprite* coin = engine::makeAutoreleased<ComboCoinSprite>();
        if (!coin)
            return;
        // The aim at zero is provisional: motion() aims both moves at the coin's real place.
        coin->makeAppear({0.f, 0.f});
        coin->makePickUp();
        // A pool that takes no more must end the loop, or a count above its size would never be
        // reached.
        if (!pool().give(coin))
            return;
    }
}

const char* ComboCoinSprite::sheetOf(int item) {
    // An unknown item shows as a coin rather than reading past the table.
    return kSheets[itemIndex(item)];
}

void ComboCoinSprite::startAni(GameLayer* screen, int itemNumber) {
    battle = screen;
    item = itemNumber;
    ready = false;
    const int sheet = itemIndex(item);
    sheets().cut(sheet, sheetOf(item));
    firstFrame = sheets().first[sheet];
    spinAnimation = sheets().spin[sheet];
    setSpriteFrame(firstFrame.get());
    // Starts at nothing because the appear motion grows the coin to scale 1.
    setScale(0.f);
    motion();
}

void ComboCoinSprite::motion() {
    const engine::Vec2 p = getPosition();
    // A motion still running (motion called twice) gets a sequence of its own.
    if (appear && !appear->getTarget()) {
        // Both moves get absolute targets: a coin at (200, 150) rises to (200, 180) and settles at
        // (200, 150).
        rise->init(0.5f, {p.x, p.y + 30.f});
        settle->init(0.3f, p);
    } else {
        makeAppear(p);
    }
    runAction(appear.get());
}

void ComboCoinSprite::makeAppear(engine::Vec2 p) {
    rise = engine::MoveTo::create(0.5f, {p.x, p.y + 30.f});
    settle = engine::MoveTo::create(0.3f, p);
    appear = engine::Sequence::create({
        engine::Spawn::create({
            engine::EaseExponentialOut::create(rise),
            engine::EaseExponentialIn::create(engine::ScaleTo::create(0.5f, 1.f)),
        }),
        engine::EaseExponentialOut::create(settle),
        engine::CallFunc::create([this] { Ready(); }),
    });
}

void ComboCoinSprite::makePickUp() {
    pickUp = engine::Sequence::create({
        engine::EaseExponentialIn::create(engine::ScaleTo::create(0.3f, 3.f)),
        engine::CallFunc::create([this] { removeSelf(); }),
    });
}

void ComboCoinSprite::Ready() {
    ready = true;
    engine::RefPtr<engine::RepeatForever>& spin = spins[itemIndex(item)];
    // A spin is made anew when there is none, when it is still running, or when it plays another
    // animation than the current one, as after the sheets were cleared and cut again.
    if (!spin || spin->getTarget() ||
        static_cast<engine::Animate*>(spin->getInnerAction())->getAnimation() !=
            spinAnimation.get())
        spin = engine::RepeatForever::create(engine::Animate::create(spinAnimation.get()));
    runAction(spin.get());
}

void ComboCoinSprite::hit(bool soundOn) {
    ready = false;
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound("getCoin", "wav");
    // The spin must stop before the first frame is set, or it would go on changing the picture
    // during the pick-up.
    stopAllActions();
    setSpriteFrame(firstFrame.get());
    if (!pickUp || pickUp->getTarget())
        makePickUp();
    runAction(pickUp.get());
}

void ComboCoinSprite::removeSelf() {
    setVisible(false);
    if (battle)
        battle->removeCoin(this);
    else
        removeFromParent();
}
