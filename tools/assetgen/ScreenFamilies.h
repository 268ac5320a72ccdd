// One function per screen family, each adding that family's interface pictures.
#pragma once

#include "Catalog.h"

namespace assetgen {

void addBattleHud(Catalog& c);
void addResultPanels(Catalog& c);
void addCampaign(Catalog& c);
void addChallenge(Catalog& c);
void addRanking(Catalog& c);
void addShops(Catalog& c);
// The upgrade shop and the item shop.
void addShopGoods(Catalog& c);
void addQuests(Catalog& c);
void addMenu(Catalog& c);
void addOptions(Catalog& c);
void addGuide(Catalog& c);
void addTitleAndTutorial(Catalog& c);

}  // namespace assetgen
