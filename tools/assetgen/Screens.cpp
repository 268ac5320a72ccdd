// Every interface picture of the screens: battle head-up display, result panels, campaign
// map, challenge and ranking, shops, quests, menu, options, guide, title and tutorial. Each
// screen family draws in its own Screens*.cpp; this file keeps the order they are added in.
#include "ScreenFamilies.h"

namespace assetgen {

void addWidgets(Catalog& c) {
    addBattleHud(c);
    addResultPanels(c);
    addCampaign(c);
}

void addScreens(Catalog& c) {
    addChallenge(c);
    addRanking(c);
    addShops(c);
    addShopGoods(c);
    addQuests(c);
    addMenu(c);
    addOptions(c);
    addGuide(c);
    addTitleAndTutorial(c);
}

}  // namespace assetgen
