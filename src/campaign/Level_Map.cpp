/*
 * Draws one campaign page as child nodes, either open or locked. setData compares each level's
 * index with the number of progress entries and passes makePoint a state and a star count, while
 * noData draws just the locked background. Both store the Campaign_Map pointer first, since they
 * report to it without a null check, and both finish in addLabels. Neither removes nodes added
 * earlier, so a page is meant to be filled once.
 */
#include "campaign/Level_Map.h"

#include <algorithm>

#include "app/UiFactory.h"
#include "campaign/Campaign_Map.h"
#include "data/BossFile.h"
#include "engine/render/Label.h"

namespace {

// The ten level points: the lower-left corner of each square, and how far right of it the
// level number sits.
struct LevelPoint {
    engine::Vec2 position;
    // Added to the icon's own x in makePoint, so the number follows the icon; the matching y
    // offset is a fixed 64.
    float dx;
};
constexpr LevelPoint kPoints[Level_Map::kLevels] = {
    {{180, 230}, 62}, {{300, 260}, 68}, {{420, 210}, 68}, {{550, 210}, 68}, {{670, 250}, 68},
    {{170, 110}, 74}, {{306, 130}, 66}, {{418, 100}, 74}, {{544, 110}, 74}, {{660, 80}, 74},
};

// Entry map - 1 belongs to the map. bossName takes its upper bound from the array's size, so an
// added name extends the range by itself.
constexpr const char* kBossNames[] = {
    "MosAnhanguera",        "GhostAnhanguera",     "the Gate of Hell",       "MosAnhanBeast",
    "Beast of RedEye",      "Thrice Evels",        "Devil of Darkness",      "ArchaeThor Redcomb",
    "ArchaeThor Greencomb", "Hell of ArchaeCombs", "Devel of ArchaeCombs",   "Thrice ArchaeCombs",
    "ArchaeAnhangueras",    "ArchaeQuintet",       "Devil of ArchaeQuintet",
};

// Indexed by point state, so the order must match kCleared, kCurrent and kLocked in the header.
const char* kPointIcons[] = {"campain_completeBtn-hd.png", "campain_currentBtn-hd.png",
                             "campain_lockBtn-hd.png"};

// Drawing order inside a page.
constexpr int kZBackground = 0;
constexpr int kZBoss = 1;
constexpr int kZIcon = 2;
constexpr int kZOnIcon = 3;
constexpr int kZStamp = 4;
constexpr int kZLabels = 5;

// BOSS.plist's field of the map as stored ("0" once paid).
std::string storedBossReward(int map) {
    // Loaded anew for each page, so the label follows what is on disk.
    const BossFile boss = BossFile::load();
    const size_t index = size_t(map - 1);
    if (boss.hasField(index))
        return boss.values()[index].asString();
    return format_string("%d", boss.reward(map));
}

}  // namespace

Level_Map* Level_Map::create() {
    return engine::makeAutoreleased<Level_Map>();
}

engine::Vec2 Level_Map::pointPosition(int index) {
    return kPoints[std::clamp(index, 0, kLevels - 1)].position;
}

std::string Level_Map::bossName(int map) {
    if (map < 1 || map > int(std::size(kBossNames)))
        return format_string("level %d", map);
    return kBossNames[map - 1];
}

void Level_Map::setData(const PValue& progress, int map, Campaign_Map* campaign) {
    campaign_ = campaign;
    map_ = map;
    // 1.
    UiSprite("map_bg-hd.png", {0.5f, 0.5f}, {480, 320}, 1, this, kZBackground, true)
        ->setName("mapBg");
    UiSprite(format_string("boss_%d-hd.png", map), {0, 0}, {152, 380}, 1, this, kZBoss, true)
        ->setName("boss");
    // 2.
    campaign_->mapState(1);
    // 3. A damaged file may hold more than ten entries or a star count out of range.
    const std::vector<PValue>& cleared = progress.items();
    // With 3 entries, indices 0 to 2 are cleared, index 3 is current and 4 to 9 are locked.
    const int count = int(cleared.size());
    for (int i = 0; i < kLevels; ++i) {
        if (i < count) {
            makePoint(i, kCleared, std::clamp(cleared[size_t(i)].asInt(), 0, 3));
        } else if (i == count) {
            // The campaign counts levels from 1, the loop from 0.
            campaign_->setCurrent(i + 1);
            makePoint(i, kCurrent, 0);
        } else {
            makePoint(i, kLocked, 0);
        }
    }
    // 4.
    if (count >= kLevels) {
        UiSprite("campain_map_complete-hd.png", {0, 0}, {630, 350}, 1, this, kZStamp, true)
            ->setName("complete");
        // With ten or more entries no index equals count, so the loop never sets a current level;
        // the last one is set here.
        campaign_->setCurrent(kLevels);
    }
    // 5, 6, 7.
    addLabels(map);
}

void Level_Map::noData(const std::string&, int map, Campaign_Map* campaign) {
    campaign_ = campaign;
    map_ = map;
    UiSprite("map_bg_lock-hd.png", {0.5f, 0.5f}, {480, 320}, 1, this, kZBackground, true)
        ->setName("mapBg");
    campaign_->mapState(0);
    addLabels(map);
}

void Level_Map::addLabels(int map) {
    engine::Label* title = UiLabel(format_string("level %d", map), "font003.fnt", 0.f, {0.5f, 0.5f},
                                   {480, 520}, 1, this, kZLabels, true);
    title->setScale(0.8f);
    title->setName("title");
    engine::Label* name = UiLabel(format_string("level %d", map), "nameFont.fnt", 0.f, {0.5f, 0.5f},
                                  {540, 470}, 1, this, kZLabels, true);
    name->setScale(1.2f);
    // Replaces the placeholder text the label was created with.
    name->setString(bossName(map));
    name->setName("bossName");
    UiLabel(storedBossReward(map), "ComboFont.fnt", 0.f, {0.5f, 0}, {730, 398}, 1, this, kZLabels,
            true)
        ->setName("bossReward");
}

void Level_Map::makePoint(int index, int state, int stars) {
    // Both index and state are clamped before a table is read: index 12 draws the tenth point.
    const LevelPoint& point = kPoints[std::clamp(index, 0, kLevels - 1)];
    engine::Sprite* icon = UiSprite(kPointIcons[std::clamp(state, 0, 2)], {0, 0}, point.position, 1,
                                    this, kZIcon, true);
    icon->setName(format_string("point%d", index + 1));
    const engine::Vec2 starsAt = point.position + engine::Vec2(10, 10);
    // The stars node is created and named even at 0 stars, so every point has the same three
    // nodes.
    UiSprite(stars > 0 ? format_string("campain_star%d-hd.png", stars) : std::string(), {0, 0},
             starsAt, 1, this, kZOnIcon, true)
        ->setName(format_string("stars%d", index + 1));
    engine::Label* number =
        UiLabel(format_string("%d", index + 1), "font1.fnt", 0.f, {0.5f, 0.5f},
                icon->getPosition() + engine::Vec2(point.dx, 64), 1, this, kZOnIcon, true);
    number->setScale(1.4f);
    number->setName(format_string("number%d", index + 1));
}
