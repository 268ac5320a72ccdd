// The one file that knows every screen: each destination builds its screen's scene here.

#include "app/Navigation.h"

#include "app/PlaceholderScreen.h"
#include "battle/GameLayer.h"
#include "campaign/GameEnd.h"
#include "data/TitleLayer.h"
#include "data/Title_Image.h"
#include "engine/core/Scene.h"
#include "menu/GuideLayer.h"
#include "menu/InfoLayer.h"
#include "menu/OptionLayer.h"
#include "quest/QuestLayer.h"

namespace nav {

engine::Scene* title() {
    return TitleLayer::scene();
}

engine::Scene* titleScreen() {
    return Title_Image::scene();
}

engine::Scene* mainMenu() {
    return PlaceholderScreen::scene("Main menu");
}

engine::Scene* campaignMap() {
    return PlaceholderScreen::scene("Campaign map");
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
    return QuestLayer::scene();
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
