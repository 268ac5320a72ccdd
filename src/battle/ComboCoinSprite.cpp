#include "battle/ComboCoinSprite.h"

#include <vector>

#include "battle/GameLayer.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"

namespace {
constexpr float kCell = 54.f;
constexpr int kSpinFrames = 8;
constexpr float kSpinDelay = 0.1f;

constexpr const char* kSheets[] = {"comboCoin-hd.png", "comboItem1-hd.png", "comboItem2-hd.png",
                                   "comboItem3-hd.png", "comboItem4-hd.png"};
}  // namespace

ComboCoinSprite* ComboCoinSprite::create() {
    return engine::makeAutoreleased<ComboCoinSprite>();
}

const char* ComboCoinSprite::sheetOf(int item) {
    // An unknown item shows as a coin rather than reading past the table.
    return kSheets[item >= 0 && item < 5 ? item : 0];
}

void ComboCoinSprite::startAni(GameLayer* screen, int itemNumber) {
    battle = screen;
    item = itemNumber;
    ready = false;
    const std::string sheet = sheetOf(item);
    firstFrame = engine::SpriteFrame::create(sheet, {0.f, 0.f, kCell, kCell});
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < kSpinFrames; ++i)
        frames.push_back(engine::SpriteFrame::create(sheet, {kCell * float(i), 0.f, kCell, kCell}));
    spinAnimation = engine::Animation::createWithSpriteFrames(frames, kSpinDelay);
    setSpriteFrame(firstFrame.get());
    setScale(0.f);
    motion();
}

void ComboCoinSprite::motion() {
    const engine::Vec2 p = getPosition();
    runAction(engine::Sequence::create({
        engine::Spawn::create({
            engine::EaseExponentialOut::create(engine::MoveTo::create(0.5f, {p.x, p.y + 30.f})),
            engine::EaseExponentialIn::create(engine::ScaleTo::create(0.5f, 1.f)),
        }),
        engine::EaseExponentialOut::create(engine::MoveTo::create(0.3f, p)),
        engine::CallFunc::create([this] { Ready(); }),
    }));
}

void ComboCoinSprite::Ready() {
    ready = true;
    runAction(engine::RepeatForever::create(engine::Animate::create(spinAnimation.get())));
}

void ComboCoinSprite::hit(bool soundOn) {
    ready = false;
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound("getCoin", "wav");
    stopAllActions();
    setSpriteFrame(firstFrame.get());
    runAction(engine::Sequence::create({
        engine::EaseExponentialIn::create(engine::ScaleTo::create(0.3f, 3.f)),
        engine::CallFunc::create([this] { removeSelf(); }),
    }));
}

void ComboCoinSprite::removeSelf() {
    setVisible(false);
    if (battle)
        battle->removeCoin(this);
    else
        removeFromParent();
}
