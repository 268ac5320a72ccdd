// The win panel: stars in COMPLETE.plist, the opening of the next map and the one-time boss
// reward, the achievements, and the reward count-up that credits and saves step by step. The
// battle's results (items, gems, stars) are saved as one group, and the boss reward together
// with its paid mark.

#include <cstdio>

#include "app/Screen.h"
#include "app/UiFactory.h"
#include "bridge/Bridge.h"
#include "campaign/GameEnd.h"
#include "campaign/GameEndLayout.h"
#include "data/BossFile.h"
#include "data/CompleteFile.h"
#include "data/SaveGroup.h"
#include "data/UserFile.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace {

// 2 lives give two stars, 3 give three, anything else one.
int starCount(int lives) {
    return lives == 2 || lives == 3 ? lives : 1;
}

}  // namespace

void GameEnd::gameOver_win(const PArray& squadRecords, int comboTotal, int stageReward, int lives,
                           int map, int level, int coinItems, int upgradeItems, BattleHost* layer,
                           int shoeCount, int lightCount, int iceCount) {
    using namespace gameend;
    (void)squadRecords, (void)comboTotal;  // the challenge panel's
    // 1. Items left, panel kind, stage.
    SaveGroup results;
    gameend::addItemsLeft(results, shoeCount, lightCount, iceCount);
    challengeFlag = false;
    mapNo = map;
    levelNo = level;

    // 2. Options and music.
    readOptions();
    playMusic("missioncompleted");

    // 3. The panel.
    battle = layer;
    buildPanel(kWinLayout, level);
    const int lifeBonus = lives * kLifeBonusPerLife;
    const int coinItemBonus = coinItems * kCoinsPerCoinItem;
    rewardLabel1 = rewardLabel(format_string("%d", stageReward), kRewardFontSize,
                               kWinRewardLabels[0], kWinRewardBox, "rewardLabel1");
    rewardLabel2 = rewardLabel(format_string("%d", lifeBonus), kRewardFontSize, kWinRewardLabels[1],
                               kWinRewardBox, "rewardLabel2");
    rewardLabel3 = rewardLabel(format_string("%d", coinItemBonus), kRewardFontSize,
                               kWinRewardLabels[2], kWinLastRewardBox, "rewardLabel3");
    const int starsWon = starCount(lives);
    stars = UiSprite(format_string("star%d.png", starsWon), {0.f, 0.f}, at(kWinStars), 0, this,
                     kZPicture, true);
    if (stars)
        stars->setName("stars");
    UserFile user = UserFile::load();
    coinTotalLabel = rewardLabel(format_string("%d", user.coins()), kTotalFontSize, kWinCoinTotal,
                                 kWinTotalBox, "coinTotalLabel");
    gemLabel = rewardLabel("", kTotalFontSize, kWinGems, kWinTotalBox, "gemLabel");
    setVisible(true);

    // 4, 5. The running balance starts from the saved one; gems are credited and saved at once.
    const int gemsBefore = user.gems();
    creditGems(user, upgradeItems, results);

    // 6. What the count-up will credit.
    tickCounter = 0;
    pendingStageReward = stageReward;
    pendingLifeBonus = lifeBonus;
    pendingCoinItemBonus = coinItemBonus;
    pendingBossReward = 0;
    bossRewardMap = 0;

    // 7. Stars, the next map and the boss reward, saved with the items and the gems. A
    // boss reward is only taken into the count-up once the finished map is on disk.
    const bool bossDue = recordStars(map, level, starsWon, results);
    if (saveResults(results, gemsBefore, user.gems()) && bossDue)
        getBossCoin(map);

    // 8. Achievements, reported after every win.
    for (int index : finishedAchievements(CompleteFile::load().values()))
        set_Google_Achievement(index);

    // 9. The count-up.
    schedule([this](float dt) { coinAdd(dt); }, kCountUpInterval, "coinAdd");
}

bool GameEnd::recordStars(int map, int level, int starsWon, SaveGroup& results) {
    if (!::hasPlayer()) {
        std::fprintf(stderr, "COMPLETE.plist: no player, the stars of %d_%d not saved\n", map,
                     level);
        return false;
    }
    CompleteFile complete = CompleteFile::load();
    const CompleteFile::Win result = complete.recordWin(map, level, starsWon);
    results.add(kCompleteFile, complete.values());
    if (result == CompleteFile::Win::MapFinished)
        return true;
    // A finished map whose reward is still unpaid: the run that finished it ended before the
    // count-up credited the reward. Winning the boss level again pays it.
    return level == CompleteFile::kLevels && complete.clearedLevels(map) >= CompleteFile::kLevels &&
           BossFile::load().reward(map) > 0;
}

void GameEnd::getBossCoin(int map) {
    using namespace gameend;
    pendingBossReward = BossFile::load().reward(map);
    bossRewardMap = map;
    bossPicture = UiSprite(format_string("boss_%d-hd.png", map), {0.5f, 0.5f}, at(kBossPictures), 0,
                           this, kZFront, true);
    if (bossPicture)
        bossPicture->setName("bossPicture");
    bossBanner = UiSprite("getBoss.png", {0.5f, 0.5f}, at(kBossPictures), 0, this, kZLabel, true);
    if (bossBanner)
        bossBanner->setName("bossBanner");
}

std::vector<int> GameEnd::finishedAchievements(const PArray& complete) {
    std::vector<int> indices;
    for (int k = 1; k <= 5; ++k) {
        // Map k is finished once the array of map k + 1 exists.
        if (int(complete.size()) < k + 1)
            continue;
        const std::vector<PValue>& levels = complete[size_t(k - 1)].items();
        int threeStars = 0;
        for (size_t i = 0; i < levels.size() && i < size_t(CompleteFile::kLevels); ++i)
            if (!levels[i].isArray() && levels[i].asString() == "3")
                ++threeStars;
        if (threeStars == CompleteFile::kLevels)
            indices.push_back(k - 1);
    }
    return indices;
}

void GameEnd::creditStep(int& amount, engine::Label* label, bool bossReward) {
    if (amount == 0)
        return;
    // Each step is saved before it is shown, so the panel never shows a balance the disk does
    // not hold. What could not be saved stays pending for the way out.
    const int total = gameend::addCoins(coinTotal, amount);
    if (!saveCoinTotal(total, bossReward)) {
        saveFailed();
        return;
    }
    playEffect("coinSound");
    coinTotal = total;
    showAmount(coinTotalLabel, format_string("%d", coinTotal));
    showAmount(label, "0");
    amount = 0;
    if (bossReward)
        bossRewardMap = 0;
}

void GameEnd::coinAdd(float) {
    tickCounter += 1;
    switch (tickCounter) {
        case kStageRewardTick:
            creditStep(pendingStageReward, rewardLabel1);
            break;
        case kLifeBonusTick:
            creditStep(pendingLifeBonus, rewardLabel2);
            break;
        case kCoinItemTick:
            creditStep(pendingCoinItemBonus, rewardLabel3);
            break;
        case kBossRewardTick:
            creditStep(pendingBossReward, nullptr, true);
            if (pendingBossReward == 0)
                bossRewardMap = 0;  // paid, or nothing was left to pay
            tickCounter = 0;
            unschedule("coinAdd");
            break;
        default:
            break;
    }
}
