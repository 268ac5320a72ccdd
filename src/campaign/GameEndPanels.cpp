// The lose, pause and challenge panels, and where their mid-screen banner goes.

#include <climits>

#include "app/AppGlobals.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "bridge/Bridge.h"
#include "campaign/GameEnd.h"
#include "campaign/GameEndLayout.h"
#include "data/SaveGroup.h"
#include "data/SubmissionText.h"
#include "data/UserFile.h"
#include "engine/render/Label.h"
#include "engine/render/LabelFit.h"

namespace {

// The challenge score: the combo total plus two points a frame of the battle, kept in range.
int challengeScore(int comboTotal, int frames) {
    const long long wide = static_cast<long long>(comboTotal) + 2LL * frames;
    return wide > INT_MAX ? INT_MAX : (wide < INT_MIN ? INT_MIN : int(wide));
}

// The pieces of a ranking submission: "id-", "name-", "score-" and the squad's soldier records
// joined by "-", with the separators a name may hold replaced by look-alikes.
std::vector<std::string> submissionOf(const UserFile& user, int score, const PArray& squadRecords) {
    std::vector<std::string> records;
    for (const PValue& entry : squadRecords) {
        std::string record = entry.asString();
        if (entry.isArray()) {
            // A record handed over as its eight fields reads as the joined soldier string.
            record.clear();
            for (const PValue& field : entry.items())
                record += (record.empty() ? "" : "/") + field.asString();
        }
        records.push_back(std::move(record));
    }
    return submission::pieces(user.userId(), user.playerName(), score, records);
}

}  // namespace

engine::Vec2 GameEnd::bannerPosition() {
    const int mx = g_nMargin_x;
    const int my = g_nMargin_y;
    if (g_nIOSDeviceType == 5)
        return {float(mx / 4 + 5), float(my / 4 + 5)};
    if (g_nIOSDeviceType == 3)
        return {float(mx / 2 + 200), float(my / 2 + 200)};
    return {float(mx / 2 + 5), float(my / 2 + 5)};
}

void GameEnd::gameOver_lose(BattleHost* layer, int shoeCount, int lightCount, int iceCount,
                            int level) {
    const engine::Vec2 banner = bannerPosition();
    show_midbanner_GameEnd_Failed(int(banner.x), int(banner.y));
    setItemFilewithShoe(shoeCount, lightCount, iceCount);
    challengeFlag = false;
    readOptions();
    playMusic("youlost");
    battle = layer;
    tickCounter = 0;
    buildPanel(gameend::kLoseLayout, level);
    setVisible(true);
}

void GameEnd::gamePause(BattleHost* layer, int mode, int level) {
    // The battle pauses in play state 0; any other state gets the same full panel, so the
    // player always has a way back.
    (void)mode;
    const engine::Vec2 banner = bannerPosition();
    show_midbanner_GameEnd_Pause(int(banner.x), int(banner.y));
    readOptions();
    tickCounter = 0;
    hideAllObject();
    battle = layer;
    buildPanel(gameend::kPauseLayout, level);
    setVisible(true);
}

void GameEnd::challengeEnd(const PArray& squadRecords, int comboTotal, int stageReward, int lives,
                           int map, int mode, int coinItems, int upgradeItems, BattleHost* layer,
                           int frames, int shoeCount, int lightCount, int iceCount) {
    using namespace gameend;
    (void)stageReward, (void)lives, (void)map;  // a challenge pays only its coin items
    // 1, 2. Banner and the items left.
    const engine::Vec2 banner = bannerPosition();
    show_midbanner_GameEnd_Failed(int(banner.x), int(banner.y));
    // Saved with the gems below, as one group.
    SaveGroup results;
    gameend::addItemsLeft(results, shoeCount, lightCount, iceCount);

    // 3. The mode stands in the level field; the map stays 0 so no progress moves.
    levelNo = mode;
    submissionPieces.clear();
    challengeFlag = true;

    // 4, 5.
    readOptions();
    playMusic("missioncompleted");
    battle = layer;

    // 6.
    const int score = challengeScore(comboTotal, frames);

    // 7. The ranking submission: id, name, score and the squad's soldier records.
    UserFile user = UserFile::load();
    submissionPieces = submissionOf(user, score, squadRecords);

    // 8.
    const int coinItemBonus = coinItems * kCoinsPerCoinItem;
    buildChallengePanel(score, coinItemBonus, user.coins());

    // 9. Coins start from the saved balance; gems are credited and saved at once.
    const int gemsBefore = user.gems();
    creditGems(user, upgradeItems, results);
    saveResults(results, gemsBefore, user.gems());

    // 10. Only the coin items are counted up (at tick 30); the count-up ends at tick 40.
    tickCounter = 0;
    pendingStageReward = pendingLifeBonus = pendingBossReward = bossRewardMap = 0;
    pendingCoinItemBonus = coinItemBonus;
    schedule([this](float dt) { coinAdd(dt); }, kCountUpInterval, "coinAdd");
}

// The challenge panel: its pictures, the score, the coin items' bonus, the saved coins and the
// gem label.
void GameEnd::buildChallengePanel(int score, int coinItemBonus, int coins) {
    using namespace gameend;
    buildPanel(kChallengeLayout, 0);
    scoreLabel =
        UiLabel(format_string("%d", score), kFont, kChallengeScoreFontSize, engine::Color3B::WHITE,
                {0.f, 0.f}, at(kChallengeScore), 0, this, kZLabel, true);
    if (scoreLabel) {
        scoreLabel->setName("scoreLabel");
        engine::setFittedString(scoreLabel, format_string("%d", score), kChallengeScoreBox);
    }
    rewardLabel3 = rewardLabel(format_string("%d", coinItemBonus), kChallengeCoinItemFontSize,
                               kChallengeCoinItems, kChallengeCoinItemBox, "rewardLabel3");
    setVisible(true);
    coinTotalLabel = rewardLabel(format_string("%d", coins), kTotalFontSize, kChallengeCoinTotal,
                                 kChallengeTotalBox, "coinTotalLabel");
    gemLabel = rewardLabel("", kTotalFontSize, kChallengeGems, kChallengeTotalBox, "gemLabel");
}

std::string GameEnd::submissionText() const {
    std::string text;
    for (const std::string& piece : submissionPieces)
        text += piece;
    return text;
}
