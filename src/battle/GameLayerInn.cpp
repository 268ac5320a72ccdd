// The inn: nine face icons from the player's inn, dragging up to five soldiers into the
// squad, the start button and the pan back to the cannon.

#include "app/Screen.h"
#include "app/Util2.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "battle/GameLayerSupport.h"
#include "battle/HeroSprite.h"
#include "bridge/Bridge.h"
#include "data/SoldierFile.h"
#include "engine/event/Touch.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprite.h"

using engine::Vec2;

namespace {
// Fills the squad by dragging and then hands over to the battle. innView() builds the faces from
// the saved slots; a touch on a face creates a picture to drag, moves carry it along, and the
// release either turns it into a hero through joinSquad() or discards it. dragSprite marks a drag
// in progress and pressedFace tells which face it came from. The start button leads to
// beginPanBack(), which schedules readyAni(); that ends by sending the first hero to the cannon,
// building the display and starting the tick.
constexpr float kSquadY = 346.f;
}  // namespace

void GameLayer::innView() {
    // The panel is built once; removeINN() only hides it, so later visits show the same one again.
    if (!innPanel)
        innPanel = battle::sprite("inn-hd.png", {0, 0}, {10, 10}, this, 5, true);
    innPanel->setVisible(true);

    const SoldierFile soldiers = SoldierFile::load();
    for (int i = 0; i < SoldierFile::kSlots; ++i) {
        const SoldierRecord record = soldiers.slot(i);
        FaceSprite* face = FaceSprite::create();
        face->setAnchorPoint({0, 0});
        // Three columns and three rows, 154 units apart, filled from the top left. Slot 5 is
        // column 2, row 1, at x 342 and y 200.
        face->setPosition(34.f + 154.f * float(i % 3), 354.f - 154.f * float(i / 3));
        addChild(face, 6);
        if (record.isEmpty())
            face->empty(record.unlocked);
        else
            face->setData(record.toSoldierString());
        innFaces[size_t(i)] = face;
        // removeINN() clears innFaces without detaching the faces; this second list is how
        // removeAllSprite() finds them later.
        allFaces.push_back(face);
    }
    squadMarker->setVisible(true);
}

// Hides the inn and forgets its faces but leaves them attached. A second call changes nothing,
// which matters because rebuild() calls it after the start of the battle already has.
void GameLayer::removeINN() {
    squadMarker->setVisible(false);
    if (innPanel)
        innPanel->setVisible(false);
    for (FaceSprite*& face : innFaces) {
        if (face)
            face->setVisible(false);
        face = nullptr;
    }
}

bool GameLayer::isTouchfaceIcon(FaceSprite* face, engine::Touch* touch) const {
    return face && isTouchInsideCorner(face, touch);
}

// Only a face whose isIN() holds starts a drag. For any other dragSprite stays null, and the move
// and release handlers then do nothing.
void GameLayer::pressFace() {
    if (!pressedFace || !pressedFace->isIN())
        return;
    pressedFace->pressIcon();
    // The picture is centred 84 to the right of and 160 above the face's corner: a face at (34,
    // 354) puts it at (118, 514).
    dragSprite =
        battle::sprite(format_string("man_%s-hd.png", pressedFace->getImgNum().c_str()),
                       {0.5f, 0.5f}, pressedFace->getPosition() + Vec2(84, 160), this, 7, true);
}

void GameLayer::innTouchBegan(engine::Touch* touch) {
    if (isTouchInside(startButton, touch) && startButton->isVisible()) {
        startBattle();
    } else if (isTouchInside(pauseButton, touch) && pauseButton->isVisible()) {
        pauseGame(0);
        battleState = kPausedByPlayer;
    }
    // If the start button was just pressed, removeINN() has already set these entries to null, so
    // the same touch cannot also pick up a face.
    for (FaceSprite* face : innFaces) {
        // A full squad or a drag already under way refuses a new one.
        if (face && isTouchfaceIcon(face, touch) && face->isVisible() &&
            squad.size() < kSquadSize && !dragSprite) {
            pressedFace = face;
            pressFace();
            break;
        }
    }
}

void GameLayer::innTouchMoved(engine::Touch* touch) {
    if (!dragSprite)
        return;
    const Vec2 p = touch->getLocation();
    // The finger's position is scaled back to layout units and shifted by the margins, with the
    // picture 80 units higher. At scale 1 without margins, a finger at (300, 200) puts it at (300,
    // 280).
    dragSprite->setPosition(p.x * battle::scaleXReverse() + float(battle::marginX()),
                            p.y * battle::scaleYReverse() + 80.f + float(battle::marginY()));
}

void GameLayer::innTouchEnded(engine::Touch*) {
    if (!dragSprite)
        return;
    FaceSprite* face = pressedFace;
    // Letting go anywhere to the right of the left margin joins the squad. joinSquad() removes the
    // dragged picture and releases the icon itself; the other branch has to do both here.
    if (dragSprite->getPositionX() > float(battle::marginX()) && squad.size() < kSquadSize) {
        joinSquad(face, false);
    } else {
        dragSprite->removeFromParent();
        dragSprite = nullptr;
        if (face)
            face->releaseIcon();
    }
    pressedFace = nullptr;
}

// The dragged soldier becomes a hero at the end of the squad's line.
void GameLayer::joinSquad(FaceSprite* face, bool tutorialHero) {
    // Taken before the hero is added, so it is the hero's index. The third soldier has n = 2,
    // stands at x 740 and gets number 3 on the icon.
    const size_t n = squad.size();
    const std::string record = face->returnData();
    squadRecords.push_back(PValue(record));

    const std::string heroId = face->getImgNum();
    HeroSprite* hero = HeroSprite::create(format_string("man_%s-hd.png", heroId.c_str()));
    addChild(hero, 2);
    if (soundOn) {
        // The sound follows the number before the underscore, with numbers above 10 sharing those
        // of the first ten: "12_1" plays select2, while 10 keeps select10.
        const int t = str2int(Util2::split(heroId, "_").front());
        battle::playEffect(format_string("select%d", t > 10 ? t - 10 : t));
    }
    hero->setData(record, this, soundOn, tutorialHero);
    hero->setAnchorPoint({0.5f, 0.5f});
    hero->setPosition(900.f - 80.f * float(n), kSquadY);
    // Moves on by the spacing of the line, so the marker points at the next free place.
    squadMarker->setPositionX(squadMarker->getPositionX() - 80.f);
    squad.push_back(hero);
    // jumpHero() takes heroes out of squad, so this list keeps hold of them for the magic and for
    // removeAllSprite().
    heroes.push_back(hero);
    startButton->setVisible(true);

    dragSprite->removeFromParent();
    dragSprite = nullptr;
    face->releaseIcon();
    face->useIcon(int(n) + 1);
}

void GameLayer::startBattle() {
    hide_banner_Game();
    beginPanBack();
}

void GameLayer::beginPanBack() {
    startButton->setVisible(false);
    // From here on the touch handlers treat touches as part of the battle, no longer of the inn.
    started = true;
    schedule([this](float dt) { readyAni(dt); }, "readyAni");
    removeINN();
    if (soundOn)
        battle::playEffect("shout");
    for (const auto& hero : squad)
        hero->howlAniStart();
    introFrames = 70;
}

// The pan back to the cannon: after 69 still frames, 10 units a frame until the backdrop is
// past -900; then the first hero jumps in and the tick starts.
void GameLayer::readyAni(float) {
    // The value before the decrement is tested: 70 down to 2 return early, and from 1 onwards each
    // call moves the picture.
    const int before = introFrames--;
    if (before > 1)
        return;
    backdrop->setPositionX(backdrop->getPositionX() - 10.f);
    scenery->setPositionX(scenery->getPositionX() - 10.f);
    cannon->setPositionX(cannon->getPositionX() - 10.f);
    // Placed from the scenery's new position, so it has to follow the scenery's move.
    nameLabel->setPosition(scenery->getPosition() + Vec2(730.f, 446.f));
    for (const auto& hero : squad)
        hero->Reposition();
    // Exactly -900 still takes another step, so a backdrop moving over multiples of ten stops at
    // -910.
    if (backdrop->getPositionX() >= -900.f)
        return;

    unschedule("readyAni");
    touchBlocked = false;
    for (const auto& hero : squad)
        hero->howlAniStop();
    pauseButton->setVisible(true);
    // jumpHero() aims at the cannon's x, so it has to wait until the cannon has stopped moving.
    jumpHero();
    createPowerBar();
    spawnCountdown = 10;
    playBattleMusic();
    startTick();
}

void GameLayer::startTick() {
    schedule([this](float dt) { tick(dt); }, "tick");
}

// The opening music gives way to the battle's: the challenge modes 2 and 3 and the boss level
// have their own, the others one of two by the low bit of a random number.
void GameLayer::playBattleMusic() {
    if (!musicOn)
        return;
    battle::stopMusic();
    const auto randomBgm2 = [] { return (engine::random32() & 1) == 1 ? "bgm2_1" : "bgm2"; };
    if (isChallenge)
        battle::playMusic(levelNo == 2 || levelNo == 3 ? "allegro_bgm" : randomBgm2());
    else
        battle::playMusic(levelNo == 10 ? "boss" : randomBgm2());
}
