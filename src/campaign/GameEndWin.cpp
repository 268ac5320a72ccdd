// The win panel: stars in COMPLETE.plist, the opening of the next map and the one-time boss
// reward, the achievements, and the reward count-up that credits and saves step by step.

#include <cstdio>

#include "app/UiFactory.h"
#include "bridge/Bridge.h"
#include "campaign/GameEnd.h"
#include "campaign/GameEndLayout.h"
#include "data/BossFile.h"
#include "data/CompleteFile.h"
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
                           int map, int level, int coinItems, int upgradeItems, GameLayer* layer,
                           int shoeCount, int lightCount, int iceCount) {
    using namespace gameend;
    (void)squadRecords, (void)comboTotal;  // the challenge panel's
    // 1. Items left, panel kind, stage.
    setItemFilewithShoe(shoeCount, lightCount, iceCount);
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
    stars = UiSprite(format_string("star%d.png", starsWon), {0.f, 0.f}, placed(kWinStars), 0, this,
                     kZPicture, true);
    if (stars)
        stars->setName("stars");
    UserFile user = UserFile::load();
    coinTotalLabel = rewardLabel(format_string("%d", user.coins()), kTotalFontSize, kWinCoinTotal,
                                 kWinTotalBox, "coinTotalLabel");
    gemLabel = rewardLabel("", kTotalFontSize, kWinGems, kWinTotalBox, "gemLabel");
    setVisible(true);

    // 4, 5. The running balance starts from the saved one; gems are credited and saved at once.
    creditGems(user, upgradeItems);

    // 6. What the count-up will credit.
    tickCounter = 0;
    pendingStageReward = stageReward;
    pendingLifeBonus = lifeBonus;
    pendingCoinItemBonus = coinItemBonus;
    pendingBossReward = 0;
    bossRewardMap = 0;

    // 7. Stars, the next map and the boss reward.
    recordStars(map, level, starsWon);

    // 8. Achievements, reported after every win.
    for (int index : finishedAchievements(CompleteFile::load().values()))
        set_Google_Achievement(index);

    // 9. The count-up.
    schedule([this](float dt) { coinAdd(dt); }, kCountUpInterval, "coinAdd");
}

void GameEnd::recordStars(int map, int level, int starsWon) {
    CompleteFile complete = CompleteFile::load();
    const CompleteFile::Win result = complete.recordWin(map, level, starsWon);
    if (result == CompleteFile::Win::MapFinished) {
        getBossCoin(map);
    } else if (level == CompleteFile::kLevels &&
               complete.clearedLevels(map) >= CompleteFile::kLevels &&
               BossFile::load().reward(map) > 0) {
        // A finished map whose reward is still unpaid: the run that finished it ended before
        // the count-up credited the reward. Winning the boss level again pays it.
        getBossCoin(map);
    }
    if (!complete.save())
        std::fprintf(stderr, "COMPLETE.plist: the stars of %d_%d could not be saved\n", map, level);
}

void GameEnd::getBossCoin(int map) {
    using namespace gameend;
    pendingBossReward = BossFile::load().reward(map);
    bossRewardMap = map;
    bossPicture = UiSprite(format_string("boss_%d-hd.png", map), {0.5f, 0.5f},
                           placed(kBossPictures), 0, this, kZFront, true);
    if (bossPicture)
        bossPicture->setName("bossPicture");
    bossBanner =
        UiSprite("getBoss.png", {0.5f, 0.5f}, placed(kBossPictures), 0, this, kZLabel, true);
    if (bossBanner)
        bossBanner->setName("bossBanner");
}

void GameEnd::markBossRewardPaid() {
    if (bossRewardMap == 0)
        return;
    BossFile boss = BossFile::load();
    if (boss.reward(bossRewardMap) != 0) {
        boss.takeReward(bossRewardMap);
        if (!boss.save())
            std::fprintf(stderr, "BOSS.plist: the reward of map %d could not be marked paid\n",
                         bossRewardMap);
    }
    bossRewardMap = 0;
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

void GameEnd::creditStep(int& amount, engine::Label* label) {
    if (amount == 0)
        return;
    playEffect("coinSound");
    coinTotal = gameend::addCoins(coinTotal, amount);
    showAmount(coinTotalLabel, format_string("%d", coinTotal));
    showAmount(label, "0");
    amount = 0;
    // Each step is saved as it is credited, so the balance on disk always matches the panel.
    setData();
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
            creditStep(pendingBossReward, nullptr);
            markBossRewardPaid();
            pendingBossReward = 0;
            tickCounter = 0;
            unschedule("coinAdd");
            break;
        default:
            break;
    }
}
