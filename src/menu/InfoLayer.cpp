/*
 * Builds one background picture and four text labels in init, then only waits for input. A touch
 * and the back key both end in goback, which takes down the banner that init put up before
 * nav::openMainMenu unwinds the scenes and builds a new menu.
 */
#include "menu/InfoLayer.h"

#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "bridge/Bridge.h"
#include "data/Identity.h"
#include "engine/core/Director.h"
#include "engine/event/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

#ifndef VARDELUNE_SUPPORT_CONTACT
#define VARDELUNE_SUPPORT_CONTACT "support@vardelune.example"
#endif

// The extern declaration in the header gives this constant external linkage; a const pointer
// defined without it would be local to this source file.
const char* const kSupportContact = VARDELUNE_SUPPORT_CONTACT;

namespace {

// Node name and position of one label. The wording comes from the texts array in init, matched by
// index, so both arrays must keep the same order.
struct InfoLine {
    const char* name;
    engine::Vec2 position;
};
// "E-mail :", the contact, "CS CODE :", the code.
constexpr InfoLine kLines[4] = {
    {"emailTitle", {380, 300}},
    {"supportContact", {500, 260}},
    {"codeTitle", {380, 200}},
    {"supportCode", {500, 160}},
};

}  // namespace

engine::Scene* InfoLayer::scene() {
    return screenScene<InfoLayer>();
}

bool InfoLayer::init() {
    if (!initTapScreen(this, &InfoLayer::onTouchBegan, &InfoLayer::onKeyReleased))
        return false;
    show_banner_Campaign(0, 0);

    UiSprite("credits-hd.png", {0.f, 0.f}, at(0, 0), 0, this, 0, true);
    // The code is the one the shell reads through the bridge: the player's userId.
    const std::string texts[4] = {"E-mail :", kSupportContact, "CS CODE :", getUUID()};
    for (int i = 0; i < 4; ++i)
        UiLabel(texts[i], "NotoSansKR-Medium.otf", 32.f, engine::Color3B::WHITE, {0.5f, 0.5f},
                at(kLines[i].position.x, kLines[i].position.y), 0, this, 3, true)
            ->setName(kLines[i].name);
    return true;
}

void InfoLayer::onExit() {
    Layer::onExit();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

bool InfoLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    goback();
    return true;
}

void InfoLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK)
        goback();
}

void InfoLayer::goback() {
    hide_banner_Campaign();
    nav::openMainMenu();
}
