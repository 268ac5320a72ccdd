// The one file that knows every screen: each destination builds its screen's scene here.

#include "app/Navigation.h"

#include "app/PlaceholderScreen.h"
#include "battle/GameLayer.h"
#include "campaign/GameEnd.h"
#include "data/TitleLayer.h"
#include "engine/core/Scene.h"
#include "shop/ItemShopLayer.h"
#include "shop/UpgradeShop.h"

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
    return UpgradeShop::scene();
}

engine::Scene* itemShop() {
    return ItemShopLayer::scene();
}

engine::Scene* questScreen() {
    return PlaceholderScreen::scene("Quest");
}

engine::Scene* challengeSelect() {
    return PlaceholderScreen::scene("Challenge");
}

engine::Scene* rankingView(int) {
    return PlaceholderScreen::scene("Ranking");
}

engine::Scene* rankingSubmit(int, const std::string&) {
    return PlaceholderScreen::scene("Ranking");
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
