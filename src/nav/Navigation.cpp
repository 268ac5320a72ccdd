// The one file that knows every screen: each destination builds its screen's scene here.

#include "app/Navigation.h"

#include <algorithm>
#include <vector>

#include "battle/GameLayer.h"
#include "battle/StageData.h"
#include "battle/TutorialLayer.h"
#include "campaign/Campaign_Map.h"
#include "campaign/GameEnd.h"
#include "challenge/ChallengeRangk.h"
#include "challenge/challengeModeSelect.h"
#include "data/SaveFiles.h"
#include "data/TitleLayer.h"
#include "data/Title_Image.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "menu/GuideLayer.h"
#include "menu/InfoLayer.h"
#include "menu/MenuLayer.h"
#include "menu/OptionLayer.h"
#include "quest/QuestLayer.h"
#include "shop/ItemShopLayer.h"
#include "shop/SelectShop.h"
#include "shop/ShopLayer.h"
#include "shop/UpgradeShop.h"

namespace nav {

engine::Scene* title() {
    return TitleLayer::scene();
}

engine::Scene* titleScreen() {
    return Title_Image::scene();
}

engine::Scene* mainMenu() {
    // The menu is a player's (coins, quests); without one, as after a battle opened from the
    // command line on a fresh install, the title asks for a name first.
    // A player whose save cannot be read goes on to the menu, playing without saving to it.
    if (playerState() == PlayerState::None)
        return Title_Image::scene();
    return MenuLayer::scene();
}

engine::Scene* campaignMap() {
    return Campaign_Map::scene();
}

engine::Scene* guide(GuideMode mode) {
    return GuideLayer::scene(mode == GuideMode::FirstRun);
}

engine::Scene* credits() {
    return InfoLayer::scene();
}

engine::Scene* options() {
    return OptionLayer::scene();
}

engine::Scene* shopHub() {
    return SelectShop::scene();
}

engine::Scene* soldierShop() {
    return ShopLayer::scene();
}

engine::Scene* upgradeShop() {
    return UpgradeShop::scene();
}

engine::Scene* itemShop() {
    return ItemShopLayer::scene();
}

engine::Scene* questScreen() {
    return QuestLayer::scene();
}

engine::Scene* challengeSelect() {
    return challengeModeSelect::scene();
}

namespace {

// The ranking screen's scene, its layer (named "ChallengeRangk") built for `text`.
engine::Scene* rankingScreen(const std::string& text, int mode) {
    engine::Scene* scene = ChallengeRangk::scene();
    if (auto* layer = dynamic_cast<ChallengeRangk*>(scene->getChildByName("ChallengeRangk")))
        layer->initWithData(text, mode);
    return scene;
}

}  // namespace

engine::Scene* rankingView(int mode) {
    return rankingScreen("view", mode);
}

engine::Scene* rankingSubmit(int mode, const std::string& submission) {
    return rankingScreen(submission, mode);
}

engine::Scene* battle(int map, int level) {
    return GameLayer::sceneForStage(std::to_string(map) + "_" + std::to_string(level));
}

std::string stageFault(int map, int level) {
    if (map < 0 || level < 1)
        return "\"" + std::to_string(map) + "_" + std::to_string(level) + "\" is not a stage";
    std::string fault;
    // The record the battle would open: a challenge file holds one, a campaign map one a level.
    stage::load(stage::fileName(map, level), map == 0 ? 0 : size_t(level - 1), fault);
    return fault;
}

engine::Scene* tutorial() {
    engine::Scene* scene = TutorialLayer::scene();
    if (auto* layer = static_cast<TutorialLayer*>(scene->getChildByName("TutorialLayer")))
        layer->initWihtLevel("1_1");
    return scene;
}

engine::Scene* resultPanel() {
    return GameEnd::scene();
}

namespace {

// The splash and the title pushed over it at launch stay at the bottom for the whole run.
bool isLaunchScene(const engine::Scene* scene) {
    const auto& children = scene->getChildren();
    if (children.empty())
        return false;
    const engine::Node* layer = children.front();
    return dynamic_cast<const TitleLayer*>(layer) || dynamic_cast<const Title_Image*>(layer);
}

size_t launchScenesAtBottom(const std::vector<engine::Scene*>& stack) {
    size_t kept = 0;
    while (kept < 2 && kept < stack.size() && isLaunchScene(stack[kept]))
        ++kept;
    return kept;
}

}  // namespace

void openMainMenu(int leaving) {
    auto* director = engine::Director::getInstance();
    int popped = 0;
    while (popped < leaving && director->getSceneCount() > 1) {
        director->popScene();
        ++popped;
    }
    if (popped < leaving) {
        director->replaceScene(mainMenu());
        return;
    }
    // The bottom scene is never popped: it is the splash in the game, a harness's own scene in
    // a tool.
    const size_t kept = std::max<size_t>(launchScenesAtBottom(director->getSceneStack()), 1);
    while (director->getSceneCount() > kept)
        director->popScene();
    director->pushScene(mainMenu());
}

}  // namespace nav
