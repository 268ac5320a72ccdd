// The one file that knows every screen: each destination builds its screen's scene here.

#include "app/Navigation.h"

#include "app/PlaceholderScreen.h"
#include "battle/GameLayer.h"
#include "campaign/GameEnd.h"
#include "challenge/ChallengeRangk.h"
#include "challenge/challengeModeSelect.h"
#include "data/TitleLayer.h"
#include "engine/core/Scene.h"

namespace nav {

engine::Scene* title() {
    return TitleLayer::scene();
}

engine::Scene* mainMenu() {
    return PlaceholderScreen::scene("Main menu");
}

engine::Scene* campaignMap() {
    return PlaceholderScreen::scene("Campaign map");
}

engine::Scene* guide(GuideMode) {
    return PlaceholderScreen::scene("Guide");
}

engine::Scene* credits() {
    return PlaceholderScreen::scene("Credits");
}

engine::Scene* options() {
    return PlaceholderScreen::scene("Options");
}

engine::Scene* shopHub() {
    return PlaceholderScreen::scene("Shop");
}

engine::Scene* soldierShop() {
    return PlaceholderScreen::scene("Soldier shop");
}

engine::Scene* upgradeShop() {
    return PlaceholderScreen::scene("Upgrade shop");
}

engine::Scene* itemShop() {
    return PlaceholderScreen::scene("Item shop");
}

engine::Scene* questScreen() {
    return PlaceholderScreen::scene("Quest");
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

engine::Scene* tutorial() {
    return PlaceholderScreen::scene("Tutorial");
}

engine::Scene* resultPanel() {
    return GameEnd::scene();
}

}  // namespace nav
