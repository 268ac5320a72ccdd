/*
 * Draws the quest lists as rows of labels and buttons and pays a row's reward when its button is
 * touched. buildTab() loads the list of one tab and buildRow() fills rows 2 to 5 from it;
 * rowButtons_, progressLabels_ and rowActive_ all use the row number as index. A touch on an
 * active row goes through clearRow() to claim(), which reads the files again instead of relying on
 * what is drawn, and its answer decides how the row is redrawn. When rows are already up,
 * removeBtn() has to run before buildTab(), because buildRow() overwrites the row pointers without
 * detaching the old nodes.
 */
#include "quest/QuestLayer.h"

#include <climits>
#include <cstdio>

#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "bridge/Bridge.h"
#include "data/OptionFile.h"
#include "data/SaveFiles.h"
#include "data/SaveGroup.h"
#include "data/UserFile.h"
#include "engine/core/Director.h"
#include "engine/event/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"
#include "quest/QuestFiles.h"

namespace {

constexpr char kFont[] = "NotoSansKR-Medium.otf";
constexpr float kProgressFontSize = 14.f;
constexpr char kClearPicture[] = "Quest_clearBtn-hd.png";
constexpr char kCompletePicture[] = "Quest_complete-hd.png";
constexpr char kCompleted[] = "Completed";
constexpr int kZBackground = 1;
constexpr int kZRow = 2;
constexpr int kZTabButton = 3;

// Row k of both tabs: the daily progress format, where its label and its button go. Row 1
// exists in the layout but is never filled.
struct RowLayout {
    // Used on the daily tab alone, with the progress as its one argument. Row 1 has none, so
    // buildRow() must not be given row 1 there.
    const char* progressFormat;
    engine::Vec2 label;
    engine::Vec2 button;
};
// Indexed by row number, so entry 0 is a filler. The totals written in the formats repeat the
// goals in QuestFiles, such as 3500 for kDailyKillsAllCap, and have to change together with them.
constexpr RowLayout kRowLayout[QuestLayer::kRows + 1] = {
    {},
    {nullptr, {}, {806, 408}},
    {"%d/100", {724, 366}, {806, 314}},
    {"%d/100", {724, 270}, {806, 218}},
    {"%d/1", {724, 176}, {806, 124}},
    {"%d/3500", {724, 82}, {806, 30}},
};

struct Reward {
    int coins = 0;
    int gems = 0;
};
constexpr Reward kDailyRewards[QuestLayer::kRows + 1] = {
    {}, {}, {500, 0}, {500, 0}, {0, 10}, {500, 10},
};
// Indexed by row as well, although the one-time records start at 0: row 3 pays 50 gems for record
// 2.
constexpr Reward kOnceRewards[QuestLayer::kRows + 1] = {
    {}, {}, {3000, 0}, {0, 50}, {3000, 0}, {0, 50},
};

// A balance near the int limit stays at it instead of wrapping round.
int addClamped(int balance, int reward) {
    // Adding as int would overflow before the test could notice: 2147483600 + 500 makes 2147484100
    // here, which is above INT_MAX, so 2147483647 is returned.
    const long long sum = static_cast<long long>(balance) + reward;
    return sum > INT_MAX ? INT_MAX : int(sum);
}

// The record of the shown list that row `row` stands for.
size_t recordOf(int tab, int row) {
    // Daily record 0 is the date, so daily row 2 is record 2. The one-time list has no date in
    // front, so there row 2 is record 1 and row 5 is record 4.
    return size_t(tab == QuestLayer::kDailyTab ? row : row - 1);
}

// The one-time rows' states, the soldiers and stars counted afresh; the stars only while their
// quest is not claimed.
quest::QuestState onceRowState(const PArray& once, int row) {
    const size_t record = recordOf(QuestLayer::kOnceTab, row);
    const quest::SoldierCounts soldiers = quest::countSoldiers();
    // Passing 0 stars is enough here: a claim flag of "1" gives Claimed whatever the goal says, so
    // this call merely reads the flag and can spare the reading of COMPLETE.plist.
    const bool starsWanted =
        record == 3 && quest::onceState(once, 3, soldiers, 0) != quest::QuestState::Claimed;
    return quest::onceState(once, int(record), soldiers,
                            starsWanted ? quest::campaignStarTotal() : 0);
}

void nameNode(engine::Node* node, const std::string& name) {
    if (node)
        node->setName(name);
}

}  // namespace

engine::Scene* QuestLayer::scene() {
    return screenScene<QuestLayer>();
}

bool QuestLayer::init() {
    if (!initTapScreen(this, &QuestLayer::onTouchBegan, &QuestLayer::onKeyReleased))
        return false;

    UiSprite("Quest_bg-hd.png", {0.f, 0.f}, at({0, 0}), 0, this, kZBackground, true);
    backButton_ =
        UiSprite("shop_main_btn-hd.png", {0.f, 0.f}, at({820, 574}), 0, this, kZBackground, true);
    nameNode(backButton_, "backBtn");
    dailyCreateBtn();

    // Read once: playEffect() goes by this copy of the sound option for as long as the screen is
    // open.
    const OptionFile options = OptionFile::load();
    music_ = options.music();
    sound_ = options.sound();
    vibration_ = options.vibration();

    const UserFile user = UserFile::load();
    coinLabel_ = UiLabel(format_string("%d", user.coins()), "ComboFont.fnt", 0.f, {0.f, 0.f},
                         at({70, 592}), 0, this, kZBackground, true);
    gemLabel_ = UiLabel(format_string("%d", user.gems()), "ComboFont.fnt", 0.f, {0.f, 0.f},
                        at({70, 554}), 0, this, kZBackground, true);
    for (engine::Label* label : {coinLabel_, gemLabel_})
        if (label)
            label->setScale(0.8f);
    nameNode(coinLabel_, "coinLabel");
    nameNode(gemLabel_, "gemLabel");
    return true;
}

void QuestLayer::onExit() {
    Layer::onExit();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

void QuestLayer::dailyCreateBtn() {
    buildTab(kDailyTab);
}

void QuestLayer::onceCreateBtn() {
    buildTab(kOnceTab);
}

void QuestLayer::buildTab(int tab) {
    tab_ = tab;
    // Goes through the addresses of the members so that each can be set to null as well as
    // detached. On the first call all three are null and are skipped.
    for (engine::Sprite** node : {&tabBackground_, &dailyTabButton_, &onceTabButton_})
        if (*node) {
            (*node)->removeFromParent();
            *node = nullptr;
        }
    // Touch areas only: the tab background draws the tabs.
    dailyTabButton_ = UiSprite("Quest_dailyBtn_on-hd.png", {0.f, 0.f}, at({256, 500}), 0, this,
                               kZTabButton, false);
    onceTabButton_ = UiSprite("Quest_onceBtn_on-hd.png", {0.f, 0.f}, at({490, 500}), 0, this,
                              kZTabButton, false);
    nameNode(dailyTabButton_, "dailyTabBtn");
    nameNode(onceTabButton_, "onceTabBtn");

    const bool korean = isKoreanLanguage();
    const char* background = tab == kDailyTab
                                 ? (korean ? "Quest_daily-hd_kr_7.png" : "Quest_daily-hd_7.png")
                                 : (korean ? "Quest_once-hd_kr.png" : "Quest_once-hd.png");
    tabBackground_ = UiSprite(background, {0.f, 0.f}, at({0, 0}), 0, this, kZBackground, true);
    nameNode(tabBackground_, "tabBackground");

    // buildRow() leaves the flag alone for an open row and removeBtn() does not reset it, so a
    // true from the tab shown before would otherwise survive.
    for (bool& active : rowActive_)
        active = false;
    const PArray list = tab == kDailyTab ? quest::todaysDailyList() : quest::onceList();
    for (int row = 2; row <= kRows; ++row)
        buildRow(row, list);
}

void QuestLayer::buildRow(int row, const PArray& list) {
    const RowLayout& place = kRowLayout[row];
    if (tab_ == kDailyTab) {
        // Row 5 with a progress of 1200 reads "1200/3500". One-time rows get no label, so their
        // pointer stays null and later code has to test it.
        progressLabels_[row] = UiLabel(
            format_string(place.progressFormat, quest::progressOf(list, recordOf(tab_, row))),
            kFont, kProgressFontSize, engine::Color3B::WHITE, {0.5f, 0.5f}, at(place.label), 0,
            this, kZRow, true);
        nameNode(progressLabels_[row], format_string("progress%d", row));
    }
    const quest::QuestState state =
        tab_ == kDailyTab ? quest::dailyState(list, row) : onceRowState(list, row);
    // An open row keeps a null button, which onTouchBegan() passes over.
    if (state == quest::QuestState::Open)
        return;
    const bool claimable = state == quest::QuestState::Claimable;
    rowButtons_[row] = UiSprite(claimable ? kClearPicture : kCompletePicture, {0.f, 0.f},
                                at(place.button), 0, this, kZRow, true);
    nameNode(rowButtons_[row], format_string("rowBtn%d", row));
    rowActive_[row] = claimable;
    if (!claimable && progressLabels_[row])
        progressLabels_[row]->setString(kCompleted);
}

// Sets the pointers to null along with removing the nodes, since the touch and claim code takes a
// non-null pointer for a node on screen. The rowActive_ flags are left for buildTab() to reset.
void QuestLayer::removeBtn() {
    for (int row = 1; row <= kRows; ++row) {
        if (rowButtons_[row])
            rowButtons_[row]->removeFromParent();
        if (progressLabels_[row])
            progressLabels_[row]->removeFromParent();
        rowButtons_[row] = nullptr;
        progressLabels_[row] = nullptr;
    }
}

bool QuestLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (isTouchInsideCorner(backButton_, touch)) {
        goBack();
        return true;
    }
    for (int row = 1; row <= kRows; ++row)
        if (rowButtons_[row] && rowActive_[row] && isTouchInsideCorner(rowButtons_[row], touch)) {
            // A refused claim rebuilds the whole tab, so the loop must end here and not go on over
            // sprites that have just been replaced.
            clearRow(row);
            return true;
        }
    const int wanted = isTouchInsideCorner(dailyTabButton_, touch)  ? kDailyTab
                       : isTouchInsideCorner(onceTabButton_, touch) ? kOnceTab
                                                                    : 0;
    // 0 stands for neither tab, and a touch on the tab already shown changes nothing.
    if (wanted != 0 && wanted != tab_) {
        playEffect("btnClick");
        removeBtn();
        buildTab(wanted);
    }
    return true;
}

void QuestLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK)
        goBack();
}

void QuestLayer::clearRow(int row) {
    playEffect("btnClick");
    switch (claim(row)) {
        case Claim::Paid:
            // The claim picture is swapped for the completed one at the same place, and clearing
            // rowActive_ keeps the new sprite from being taken for a claim button.
            if (rowButtons_[row])
                rowButtons_[row]->removeFromParent();
            rowButtons_[row] = UiSprite(kCompletePicture, {0.f, 0.f}, at(kRowLayout[row].button), 0,
                                        this, kZRow, true);
            nameNode(rowButtons_[row], format_string("rowBtn%d", row));
            rowActive_[row] = false;
            if (tab_ == kDailyTab && progressLabels_[row])
                progressLabels_[row]->setString(kCompleted);
            break;
        case Claim::Refused:
            // The files say otherwise (a new day, a claim made already): show what they say.
            removeBtn();
            buildTab(tab_);
            break;
        case Claim::NotSaved:
            saveNotice_.tell();  // the row stays claimable
            break;
    }
}

// Leaves the row's button, label and rowActive_ as they were; just the balance labels follow. Use
// clearRow() where the row has to be redrawn too.
bool QuestLayer::Q_complete(int row) {
    return claim(row) == Claim::Paid;
}

// Checks first, then changes local copies, then saves both files in one group. Until commit()
// nothing is written, so each early return leaves the quest and the balance on disk untouched.
QuestLayer::Claim QuestLayer::claim(int row) {
    // Turns away clear1(), whose row has no quest, and keeps `row` inside the reward tables, which
    // end at 5.
    if (row < 2 || row > kRows)
        return Claim::Refused;
    // The lists are read afresh: only a claim the files still offer is paid.
    const bool daily = tab_ == kDailyTab;
    PArray list = daily ? quest::todaysDailyList() : quest::onceList();
    const quest::QuestState state = daily ? quest::dailyState(list, row) : onceRowState(list, row);
    // If the date changed after the tab was drawn, todaysDailyList() gives a fresh list with
    // progress 0, so a row that still shows a claim button is refused here.
    if (state != quest::QuestState::Claimable)
        return Claim::Refused;
    UserFile user = UserFile::load();
    if (!user.existed() || user.isEmpty()) {
        std::fprintf(stderr, "USER.plist: no player, the quest reward is not paid\n");
        return Claim::Refused;
    }

    quest::markClaimed(list, recordOf(tab_, row));
    const Reward reward = daily ? kDailyRewards[row] : kOnceRewards[row];
    if (reward.coins)
        user.setCoins(addClamped(user.coins(), reward.coins));
    if (reward.gems)
        user.setGems(addClamped(user.gems(), reward.gems));
    // The claim flag and the balance change together or not at all.
    SaveGroup group;
    group.add(daily ? kDailyFile : kOnceFile, std::move(list));
    group.add(user);
    if (!group.commit()) {
        // `user` already holds the added reward at this point, so the balance to show is loaded
        // from disk again.
        const UserFile onDisk = UserFile::load();
        showBalance(onDisk.coins(), onDisk.gems());
        return Claim::NotSaved;
    }
    // Shown and sounded after the commit, so the player sees no reward that was not saved.
    showBalance(user.coins(), user.gems());
    playEffect("coinSound");
    return Claim::Paid;
}

void QuestLayer::showBalance(int coins, int gems) {
    if (coinLabel_)
        coinLabel_->setString(format_string("%d", coins));
    if (gemLabel_)
        gemLabel_->setString(format_string("%d", gems));
}

void QuestLayer::goBack() {
    playEffect("btnClick");
    nav::openMainMenu();
}

void QuestLayer::playEffect(const char* name) const {
    if (sound_)
        EffSound::sharedSoundManager()->playSystemSound(name, "wav");
}
