/*
 * Shows the end-of-battle or pause choices as text labels and turns a touch, the back key or a
 * direct call into one callback on the battle. Each public builder remembers the battle and has
 * build() lay out the labels; touches and keys then meet in press(), which picks the callback by
 * the label's text. A builder must therefore run before a press has any effect, and the texts
 * given to build() must match those press() compares.
 */
#include "battle/PanelStandIn.h"

#include <cmath>

#include "battle/GameLayer.h"
#include "data/ItemFile.h"
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "quest/QuestFiles.h"

engine::Scene* PanelStandIn::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (PanelStandIn* layer = engine::makeAutoreleased<PanelStandIn>()) {
        layer->setName("GameEnd");
        scene->addChild(layer);
    }
    return scene;
}

bool PanelStandIn::init() {
    if (!engine::Layer::init())
        return false;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    // onTouchBegan claims each touch, so swallowing keeps it from the listeners behind the panel,
    // and onTouchEnded gets its release. A button fires on that release, so a finger may slide
    // onto it first.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 p = touch->getLocation();
        for (engine::Label* b : buttons_) {
            // A finger-sized target whatever the text measures.
            const engine::Vec2 c = b->getPosition();
            // Buttons stand 200 apart, so boxes reaching 90 to each side cannot overlap: with
            // centres at 280 and 480, a release at x 375 is 95 and 105 away and hits neither.
            if (std::abs(p.x - c.x) <= 90.f && std::abs(p.y - c.y) <= 40.f) {
                press(b->getString());
                return;
            }
        }
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::BACK)
            press(kind_ == "pause" ? "Resume" : "Main");
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void PanelStandIn::build(const std::string& kind, const std::string& title,
                         const std::vector<std::string>& buttons) {
    kind_ = kind;
    // The labels are children and buttons_ only points at them, so both are emptied together;
    // otherwise a later touch would read removed labels.
    removeAllChildren();
    buttons_.clear();
    addChild(engine::LayerColor::create({0, 0, 0, 160}), 0);
    engine::Label* heading = engine::Label::createWithTTF(title, "NotoSansKR-Medium.otf", 48);
    heading->setAnchorPoint({0.5f, 0.5f});
    heading->setPosition(480, 420);
    addChild(heading, 1);
    // Centres the row on x 480: three buttons stand at 280, 480 and 680, two at 380 and 580.
    float x = 480.f - 100.f * float(buttons.size() - 1);
    for (const std::string& text : buttons) {
        engine::Label* b = engine::Label::createWithTTF(text, "NotoSansKR-Medium.otf", 36);
        b->setAnchorPoint({0.5f, 0.5f});
        b->setPosition(x, 240);
        addChild(b, 1);
        buttons_.push_back(b);
        x += 200.f;
    }
}

std::vector<std::string> PanelStandIn::buttons() const {
    std::vector<std::string> texts;
    for (engine::Label* b : buttons_)
        texts.push_back(b->getString());
    return texts;
}

void PanelStandIn::saveItems(int shoeCount, int lightCount, int iceCount) {
    // Loads first so that only the three counts change in what is written back.
    ItemFile items = ItemFile::load();
    items.setShoeCount(shoeCount);
    items.setLightCount(lightCount);
    items.setIceCount(iceCount);
    items.save();
}

void PanelStandIn::gameOver_win(const PArray&, int, int, int lives, int, int, int, int,
                                GameLayer* layer, int shoeCount, int lightCount, int iceCount) {
    saveItems(shoeCount, lightCount, iceCount);
    battle_ = layer;
    build("win", "Stage clear - " + std::to_string(lives) + " lives", {"Main", "Replay", "Next"});
}

void PanelStandIn::gameOver_lose(GameLayer* layer, int shoeCount, int lightCount, int iceCount,
                                 int) {
    saveItems(shoeCount, lightCount, iceCount);
    battle_ = layer;
    build("lose", "Stage failed", {"Main", "Replay"});
}

void PanelStandIn::gamePause(GameLayer* layer, int, int) {
    battle_ = layer;
    build("pause", "Pause", {"Main", "Replay", "Resume"});
}

void PanelStandIn::challengeEnd(const PArray&, int, int, int, int, int, int, int, GameLayer* layer,
                                int, int shoeCount, int lightCount, int iceCount) {
    saveItems(shoeCount, lightCount, iceCount);
    battle_ = layer;
    build("challenge", "Challenge over", {"Main", "Replay"});
}

void PanelStandIn::press(const std::string& button) {
    // Kept in a local because battle_ is cleared before the callbacks run. After popScene() the
    // code below reads no member of the panel.
    GameLayer* battle = battle_;
    if (!battle)
        return;
    battle_ = nullptr;  // one press hands control back once
    auto* director = engine::Director::getInstance();
    // Leaving by main menu, replay or next counts the battle's kills for the daily quests.
    if (button == "Main" || button == "Replay" || button == "Next")
        quest::addBattleToDailyQuests(battle->return_dailyQuest_2(), battle->return_dailyQuest_3(),
                                      battle->return_dailyQuest_5());
    // Unlike the other three buttons, this one does not pop the panel's scene before calling the
    // battle.
    if (button == "Main") {
        battle->goBackMenu();
    } else if (button == "Replay") {
        director->popScene();
        battle->replayGame();
    } else if (button == "Next") {
        director->popScene();
        battle->nextGame();
    } else if (button == "Resume") {
        director->popScene();
        battle->resumeGame(0);
    } else {
        // An unknown text changes nothing: the battle is put back so that a real button still
        // works.
        battle_ = battle;
    }
}
