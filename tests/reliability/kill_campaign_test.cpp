// Kills across the game: each action that saves what a player earns or pays (the result
// panels' count-up, a boss reward, a purchase, an upgrade, a quest claim, a ranking
// submission, the options' reset, a new player's files) is played in a child process that
// dies by SIGKILL at a seeded-random moment: just before one of its frames, just before or
// after one of its file-system steps, or when the parent kills it after a random delay, at a
// point no seam chose. Every kill is followed by the next start in a fresh process, through
// the splash and the title to the main menu, and then the save folder is judged: every file
// parses, nothing was set aside or left over, the balances are the old ones or the new ones
// whole (never counted twice, never less than the screen had shown), and goods and payment,
// claim and reward, stars and gems are on disk together or not at all.
//
// VARDELUNE_KILL_SEED=N draws other moments (the seed is printed with every scenario);
// VARDELUNE_KILL_ROUNDS=N gives each scenario N kills at frames, N at file-system steps and
// N/2 asynchronous ones (default 5; a number past the action's frames and steps takes every
// one of them); VARDELUNE_KILL_JOBS=N shares a scenario's kills among N processes (default 3).
// One next start per scenario is made by the real program, headless, which leaves a picture of
// the menu it reached in the build folder's screens/kills_<scenario>_menu.png.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

#include "battle/CoinSprite.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "campaign/GameEnd.h"
#include "data/Title_Image.h"
#include "data/fault_ops.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpTransport.h"
#include "engine/render/Label.h"
#include "kill_campaign.h"
#include "shop/FaceSprite_Shop.h"
#include "shop/ShopLayer.h"
#include "support/ScreenCheck.h"

// The battle's kill counters, which the panels add to the daily quests on the way out.
struct GameLayerProbe {
    static void setKills(GameLayer& g, int kills1_4, int kills1_5, int killsAll) {
        g.dailyQuest2 = kills1_4;
        g.dailyQuest3 = kills1_5;
        g.dailyQuest5 = killsAll;
    }
};

namespace {

using kills::Channel;
using kills::Child;
using kills::Disk;
using kills::Ended;
using kills::Play;

constexpr int kCoins = 5000;
constexpr int kGems = 20;
const std::string kSquadRecord = "1_1/45/12/48/500/1/0/1";
const std::vector<std::string> kPage1 = {
    "1_1/40/10/44/500/1/0/0", "2_1/50/5/32/500/1/0/0", "1_1/36/10/40/500/1/0/0",
    "3_1/20/8/60/500/1/0/0",  "2_1/45/5/30/500/1/0/0",
};
// A ranking answer whose own result (rank 12) completes the one-time top-50 quest.
const std::string kRankingAnswer = "x&&&&&12/340||KR^Kim^1500^1_1/45/12/48/500/3/0/1||US^Bob^900||";

const char* const kPlayerFiles[] = {kUserFile,  kSoldierFile, kCompleteFile,
                                    kDailyFile, kOnceFile,    kTutorialFile};

PArray questList(bool daily) {
    PArray list;
    if (daily)
        list.push_back(PValue(kills::kTodayText));
    for (int i = 0; i < 5; ++i)
        list.push_back(PValue::array({"0", "0", "0"}));
    return list;
}

// COMPLETE.plist with `finished` maps of three stars and `levels` cleared in the next.
PArray progress(int finished, int levels) {
    PArray maps;
    for (int m = 0; m < finished; ++m)
        maps.push_back(PValue::array(std::vector<PValue>(10, PValue("3"))));
    maps.push_back(PValue::array(std::vector<PValue>(size_t(levels), PValue("3"))));
    return maps;
}

// A returning player on today's quest lists, with page 1 of the soldier shop stocked.
Disk player(int coins = kCoins) {
    Disk d;
    PArray user = newplayer::user("Kim", "12_3_4_5");
    user[1] = PValue(std::to_string(coins));
    user[4] = PValue(std::to_string(kGems));
    d.put(kUserFile, user);
    PArray soldiers = newplayer::soldiers();
    soldiers[4] = PValue::array({"12_1", "60", "5", "34", "1500", "3", "0", "1"});
    d.put(kSoldierFile, soldiers);
    d.put(kItemFile, newplayer::items());
    d.put(kOptionFile, newplayer::options());
    d.put(kCompleteFile, progress(0, 4));
    d.put(kBossFile, newplayer::boss());
    d.put(kTutorialFile, {"1"});
    d.put(kDailyFile, questList(true));
    d.put(kOnceFile, questList(false));
    d.put(ShopLayer::generalListName(1), PArray(kPage1.begin(), kPage1.end()));
    return d;
}

// ---- what the screens show, told to the parent after every frame ----

std::string labelText(engine::Node* parent, const char* name) {
    auto* label = parent ? dynamic_cast<engine::Label*>(parent->getChildByName(name)) : nullptr;
    return label ? label->getString() : std::string();
}

void watchPanel(Play& p) {
    GameEnd* panel = p.driver().find<GameEnd>();
    if (!panel)
        return;
    if (const std::string coins = labelText(panel, "coinTotalLabel"); !coins.empty())
        p.tell("coins", coins);
    if (const std::string gems = labelText(panel, "gemLabel"); !gems.empty())
        p.tell("gems", gems);
}

void watchCounter(Play& p, const char* name, const char* key) {
    if (auto* counter = dynamic_cast<CoinSprite*>(p.node(name)))
        p.tell(key, std::to_string(counter->getCoin()));
}

void watchShop(Play& p) {
    if (ShopLayer* shop = p.driver().find<ShopLayer>())
        p.tell("coins", std::to_string(shop->coinCounter()->getCoin()));
}

void watchQuests(Play& p) {
    const std::pair<const char*, const char*> shown[] = {{"coins", "coinLabel"},
                                                         {"gems", "gemLabel"}};
    for (const auto& [key, name] : shown) {
        auto* label = dynamic_cast<engine::Label*>(p.node(name));
        if (label && p.top() == "QuestLayer")
            p.tell(key, label->getString());
    }
}

// ---- the actions ----

struct WinArgs {
    int map = 1, level = 5;
    int stageReward = 50, lives = 3, coinItems = 5, upgradeItems = 3;
    int shoe = 4, light = 3, ice = 2;
};

GameEnd* pushPanel() {
    engine::Scene* scene = nav::resultPanel();
    engine::Director::getInstance()->pushScene(scene);
    return dynamic_cast<GameEnd*>(scene->getChildByName("GameEnd"));
}

// The battle on top, with kills to count for the daily quests (records 2, 3 and 5).
GameLayer* battleBelow(Play& p) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* battle = scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
    if (!battle)
        ADD_FAILURE() << "no battle under the panel: " << p.top();
    else
        GameLayerProbe::setKills(*battle, 7, 4, 120);
    return battle;
}

// Frames until the count-up reaches `tick`, or ends when `tick` is 0.
void countUpTo(Play& p, GameEnd* panel, int tick) {
    for (int i = 0; i < 400; ++i) {
        if (tick == 0 ? !panel->isCountingUp() : panel->getTickCounter() >= tick)
            return;
        p.frames(1);
    }
    ADD_FAILURE() << "the count-up never reached tick " << tick;
}

// The win panel over the battle, its count-up to `leaveAt` (0: to its end), the main button.
void win(Play& p, const WinArgs& a, int leaveAt) {
    GameLayer* battle = battleBelow(p);
    GameEnd* panel = pushPanel();
    panel->gameOver_win({}, 0, a.stageReward, a.lives, a.map, a.level, a.coinItems, a.upgradeItems,
                        battle, a.shoe, a.light, a.ice);
    p.frames(1);
    countUpTo(p, panel, leaveAt);
    p.tap(panel->getChildByName("mainBtn"), 20.f);
    p.frames(3);
}

const WinArgs kBossWin{3, 10};

// The challenge panel over a challenge battle: the ranking button at `rankingAt` (0: the
// main button after the count-up).
void challenge(Play& p, int rankingAt) {
    GameLayer* battle = battleBelow(p);
    GameEnd* panel = pushPanel();
    panel->challengeEnd({PValue(kSquadRecord)}, 40, 0, 3, 0, 1, 3, 2, battle, 600, 4, 3, 2);
    p.frames(1);
    countUpTo(p, panel, rankingAt);
    p.tap(panel->getChildByName(rankingAt ? "nextBtn" : "mainBtn"), 20.f);
    p.frames(rankingAt ? 30 : 3);
}

// The ranking service stands in on the main thread and answers at once.
class AnsweringService : public engine::HttpAsyncTransport {
public:
    void start(const engine::HttpRequest&, const std::atomic<bool>&,
               std::function<void(engine::HttpResponse)> done) override {
        engine::HttpResponse answer;
        answer.succeeded = true;
        answer.status = 200;
        answer.body = kRankingAnswer;
        done(std::move(answer));
    }
};

engine::Vec2 inside(const engine::Node* node) {
    return node->getPosition() + engine::Vec2(20, 20);
}

// ---- the next start ----

std::string filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ",") + n;
    return out;
}

// From the splash through the real screens to the main menu, as a player would go: the title's
// touch, a new name when the title asks for one, the first run's guide and campaign map left
// by the back key. Tells the parent the screens passed, the screen on top at the end and the
// coins the menu shows.
void nextStart(Play& p) {
    const std::string dir = p.driver().dataDir();
    std::string path;
    bool askedName = false;
    for (int step = 0; step < 3000 && p.top() != "MenuLayer"; ++step) {
        const std::string top = p.top();
        if (!top.empty() && !path.ends_with(top))
            path += (path.empty() ? "" : ">") + top;
        if (top == "Title_Image") {
            auto* title = p.driver().find<Title_Image>();
            if (title && title->touchToStart()->isVisible())
                p.tapAt(10, 10);
            else
                p.frames(1);
        } else if (top == "UserSelect" && !askedName) {
            // What the title found: the folder as the start left it before a name is given.
            askedName = true;
            p.frames(2);  // the name entry enters and takes the keyboard
            p.out().say("atNameEntry", filesIn(dir));
            p.driver().type("Lee");
            p.tapAt(480, 280);
        } else if (top == "GuideLayer" || top == "Campaign_Map") {
            p.driver().back();
            p.frames(1);
        } else {
            p.frames(1);
        }
    }
    p.frames(2);  // and it stays
    path += ">" + p.top();
    p.out().say("path", path);
    p.out().say("top", p.top());
    if (auto* counter = p.driver().find<CoinSprite>())
        p.out().say("menuCoins", std::to_string(counter->getCoin()));
}

// ---- judging a folder ----

enum class Kind { Old, New, Partial };

struct Look {
    const Disk& before;  // the folder the action started from
    const Disk& after;   // the folder after the whole action and a start
    const Disk& now;     // the folder after the kill and the next start
    const Ended& action;
    const Ended& start;
};

// The files of `names` all as before the action or all as after it.
std::string wholeOrNothing(const Look& l, std::initializer_list<std::string> names, Kind& kind) {
    int old = 0, made = 0;
    std::string odd;
    for (const std::string& n : names) {
        const std::string now = l.now.bytes(n);
        old += now == l.before.bytes(n);
        made += now == l.after.bytes(n);
        if (now != l.before.bytes(n) && now != l.after.bytes(n))
            odd += n + " is neither as before nor as after; ";
    }
    if (!odd.empty())
        return odd;
    if (old == int(names.size())) {
        kind = Kind::Old;
        return "";
    }
    if (made == int(names.size())) {
        kind = Kind::New;
        return "";
    }
    std::string which;
    for (const std::string& n : names)
        which += n + (l.now.bytes(n) == l.after.bytes(n) ? " new, " : " old, ");
    return "half an action on disk: " + which;
}

// A balance on disk is one the action passes through and never less than the screen had
// shown: a screen shows a credit only once it is saved.
std::string balanceRule(const char* what, const std::vector<int>& steps, int onDisk,
                        const std::string& shown) {
    if (steps.empty())
        return "";
    const auto at = std::find(steps.begin(), steps.end(), onDisk);
    if (at == steps.end())
        return std::string(what) + " " + std::to_string(onDisk) +
               " on disk is none of the balances the action passes through; ";
    if (shown.empty())
        return "";
    const auto seen = std::find(steps.begin(), steps.end(), str2int(shown));
    if (seen == steps.end())
        return std::string(what) + " the screen showed " + shown + ", which is no balance; ";
    if (at < seen)
        return std::string(what) + " the screen had shown " + shown + ", the disk holds " +
               std::to_string(onDisk) + "; ";
    return "";
}

// The win panels: the battle's results (gems, items, stars) as one group; coins only once
// those are in; the boss reward in the balance exactly when it is marked paid; the furthest
// stage only with the whole balance.
std::string judgeWin(const Look& l, Kind& kind, int fullCoins, bool boss) {
    std::string f;
    const bool gemsNew = l.now.gems() == l.after.gems();
    const bool itemsNew = l.now.bytes(kItemFile) == l.after.bytes(kItemFile);
    const bool starsNew = l.now.bytes(kCompleteFile) == l.after.bytes(kCompleteFile);
    if (!gemsNew && l.now.gems() != l.before.gems())
        f += "gems neither old nor new; ";
    if (!itemsNew && l.now.bytes(kItemFile) != l.before.bytes(kItemFile))
        f += "ITEM.plist neither old nor new; ";
    if (!starsNew && l.now.bytes(kCompleteFile) != l.before.bytes(kCompleteFile))
        f += "COMPLETE.plist neither old nor new; ";
    if (gemsNew != itemsNew || gemsNew != starsNew)
        f += "the battle's results are half saved; ";
    const int coins = l.now.coins();
    if (coins != l.before.coins() && !gemsNew)
        f += "coins credited before the battle's results were saved; ";
    if (boss) {
        const bool paid = l.now.field(kBossFile, size_t(kBossWin.map - 1)) == "0";
        if (paid != (coins == fullCoins))
            f += "the boss reward is " + std::string(paid ? "marked paid" : "unpaid") + " with " +
                 std::to_string(coins) + " coins; ";
    }
    const std::string stage = l.now.field(kUserFile, 2);
    const bool stageNew = stage == l.after.field(kUserFile, 2);
    if (!stageNew && stage != l.before.field(kUserFile, 2))
        f += "topStage " + stage + " neither old nor new; ";
    if (stageNew && coins != fullCoins)
        f += "the furthest stage moved without the whole balance; ";
    // The battle's kills reach the daily quests in the same group as the way out's balance.
    const std::string quests = l.now.field(kDailyFile, 2, 0);
    const bool questsNew = quests == l.after.field(kDailyFile, 2, 0);
    if (!questsNew && quests != l.before.field(kDailyFile, 2, 0))
        f += "the quest count " + quests + " is neither old nor new; ";
    if (questsNew != stageNew)
        f += "the quest counts and the furthest stage were saved apart; ";
    if (coins == l.before.coins() && !gemsNew && !stageNew && !questsNew)
        kind = Kind::Old;
    else if (coins == fullCoins && gemsNew && stageNew && questsNew)
        kind = Kind::New;
    else
        kind = Kind::Partial;
    return f;
}

// The challenge panel and the ranking screen save in this order: the battle's results, the
// coins with the quest counts, the daily submission quest, the one-time top-50 quest. A kill
// leaves a prefix of that order, never a later save without an earlier one.
std::string judgeChallenge(const Look& l, Kind& kind, bool submits) {
    const bool results =
        l.now.gems() == l.after.gems() && l.now.bytes(kItemFile) == l.after.bytes(kItemFile);
    const bool coins = l.now.coins() == l.after.coins();
    const bool quests = l.now.field(kDailyFile, 2, 0) == l.after.field(kDailyFile, 2, 0);
    const bool daily = l.now.field(kDailyFile, 4, 0) == "1";
    const bool once = l.now.field(kOnceFile, 2, 0) == "1";
    std::string f;
    if (!results &&
        (l.now.gems() != l.before.gems() || l.now.bytes(kItemFile) != l.before.bytes(kItemFile)))
        f += "the battle's results are half saved; ";
    if ((coins && !results) || (daily && !coins) || (once && !daily))
        f += std::string("saved out of order: results ") + (results ? "1" : "0") + " coins " +
             (coins ? "1" : "0") + " daily " + (daily ? "1" : "0") + " once " + (once ? "1" : "0") +
             "; ";
    if (!submits && (daily || once))
        f += "quests marked without a submission; ";
    // The way out saves the battle's kills for the quests with what the count-up still held.
    if (!quests && l.now.field(kDailyFile, 2, 0) != l.before.field(kDailyFile, 2, 0))
        f += "the quest counts are neither old nor new; ";
    if ((quests && !coins) || (daily && !quests) || (submits && coins != quests))
        f += std::string("the way out is half saved: coins ") + (coins ? "1" : "0") +
             " quest counts " + (quests ? "1" : "0") + "; ";
    kind = !results ? Kind::Old : (submits ? once : quests) ? Kind::New : Kind::Partial;
    return f;
}

// After a reset the next start asks for a name; without one the player is there, unchanged.
std::string judgeReset(const Look& l, Kind& kind) {
    std::string f;
    for (const char* n : {kOptionFile, kItemFile, kBossFile})
        if (l.now.bytes(n) != l.before.bytes(n) && !l.start.said("atNameEntry"))
            f += std::string(n) + " changed; ";
    if (l.now.bytes(kOptionFile) != l.before.bytes(kOptionFile))
        f += "the settings did not survive; ";
    if (!l.start.said("atNameEntry")) {
        kind = Kind::Old;
        for (const char* n : kPlayerFiles)
            if (l.now.bytes(n) != l.before.bytes(n))
                f += std::string(n) + " changed without a reset; ";
        return f;
    }
    kind = Kind::New;
    const std::string left = l.start.last("atNameEntry");
    for (const char* n : kPlayerFiles)
        if (("," + left + ",").find("," + std::string(n) + ",") != std::string::npos)
            f += std::string(n) + " outlived the reset; ";
    if (l.now.field(kUserFile, 0) != "Lee" || l.now.coins() != 0)
        f += "the new player is not a new player; ";
    return f;
}

// A new player's files are made together: the next start asks for the name again, or finds
// the whole player.
std::string judgeNewPlayer(const Look& l, Kind& kind) {
    if (l.start.said("atNameEntry")) {
        kind = Kind::Old;
        const std::string left = l.start.last("atNameEntry");
        return left == "ITEM.plist,OPTION.plist" ? ""
                                                 : "half a new player before the name: " + left;
    }
    kind = Kind::New;
    std::string f;
    for (const char* n :
         {kUserFile, kSoldierFile, kCompleteFile, kBossFile, kItemFile, kOptionFile})
        if (l.now.bytes(n) != l.after.bytes(n) && std::string(n) != kUserFile)
            f += std::string(n) + " differs from a whole new player; ";
    if (l.now.field(kUserFile, 0) != "Kim")
        f += "the player is not the one named; ";
    return f;
}

// ---- folders and actions shared by several rows ----

std::string freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vd_kills_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return "";
    return pattern + "/";
}

// The folder a kill leaves in the middle of a group of saves: `start` played up to `act`,
// killed at the first file-system step `stop` picks, once the group's intent is in place.
Disk cutShort(const Disk& start, void (*open)(Play&), void (*act)(Play&),
              bool (*stop)(const SteppedOps::Step&)) {
    const std::string dir = freshFolder();
    start.write(dir);
    Child child([&](Channel& out) {
        screencheck::Pause unchecked;
        Play p(dir, out);
        p.frames(1);
        open(p);
        SteppedOps ops;
        ops.killWhen = stop;
        setFileOps(&ops);
        act(p);
    });
    const Ended ended = child.end();
    Disk cut = Disk::read(dir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    if (!ended.killed || !cut.has(kSaveGroupIntent))
        ADD_FAILURE() << "the action was not cut short in the middle of its group";
    return cut;
}

// A player whose daily quest 5 is finished and not yet claimed (500 coins and 10 gems).
Disk claimable() {
    Disk d = player();
    PArray daily = questList(true);
    daily[5] = PValue::array({"3500", "0", "0"});
    d.put(kDailyFile, daily);
    return d;
}
void openQuests(Play& p) {
    p.open(nav::questScreen());
}
void claimRow5(Play& p) {
    p.tap("rowBtn5");
    p.frames(2);
}
// Claiming again, by its button and where its button was.
void claimAgain(Play& p) {
    p.open(nav::questScreen());
    if (p.node("rowBtn5"))
        p.tap("rowBtn5");
    p.tapAt(871, 65);
    p.tapAt(871, 65);
}
// However often it was claimed, the quest paid once and is marked claimed.
std::string paidOnce(const Disk&, const Disk& again) {
    std::string f;
    if (again.coins() != kCoins + 500 || again.gems() != kGems + 10)
        f += "after claiming again: " + std::to_string(again.coins()) + " coins, " +
             std::to_string(again.gems()) + " gems; ";
    if (again.field(kDailyFile, 5, 2) != "1")
        f += "the quest is not marked claimed; ";
    return f;
}

void openOptions(Play& p) {
    p.open(nav::options());
}
void reset(Play& p) {
    p.tap("resetBtn");
    p.tap("alertYes");
    p.frames(3);
}

// ---- the table ----

struct Scenario {
    const char* name;
    Disk (*before)();
    void (*open)(Play&);  // leads up to the action; saves nothing that is judged
    void (*act)(Play&);   // the action, where the kills land
    void (*watch)(Play&);
    // The coin and gem balances the action passes through, in order; empty: the balances
    // before and after the whole action.
    std::vector<int> coinSteps, gemSteps;
    std::string (*judge)(const Look&, Kind&);
    // The action once more after the next start, and what it may have paid.
    void (*again)(Play&) = nullptr;
    std::string (*judgeAgain)(const Disk& now, const Disk& afterAgain) = nullptr;
    bool balances = true;     // false: no player's balance to follow (reset, new player)
    bool fromLaunch = false;  // the action is the start of the game, killed from its launch
};

void openBattle(Play& p, int map, int level) {
    p.open(nav::battle(map, level));
}

const int kWinCoins = kCoins + 50 + 15 + 100;
const int kBossCoins = kWinCoins + 1500;

const Scenario kScenarios[] = {
    {"WinCountUp",
     [] { return player(); },
     [](Play& p) { openBattle(p, 1, 5); },
     [](Play& p) { win(p, WinArgs{}, 0); },
     watchPanel,
     {kCoins, kCoins + 50, kCoins + 65, kWinCoins},
     {kGems, kGems + 3},
     [](const Look& l, Kind& k) { return judgeWin(l, k, kWinCoins, false); }},
    {"WinLeftDuringTheCountUp",
     [] { return player(); },
     [](Play& p) { openBattle(p, 1, 5); },
     [](Play& p) { win(p, WinArgs{}, 25); },
     watchPanel,
     {kCoins, kCoins + 50, kCoins + 65, kWinCoins},
     {kGems, kGems + 3},
     [](const Look& l, Kind& k) { return judgeWin(l, k, kWinCoins, false); }},
    {"BossRewardWin",
     [] {
         Disk d = player();
         d.put(kCompleteFile, progress(2, 9));
         return d;
     },
     [](Play& p) { openBattle(p, 3, 10); },
     [](Play& p) { win(p, kBossWin, 0); },
     watchPanel,
     {kCoins, kCoins + 50, kCoins + 65, kWinCoins, kBossCoins},
     {kGems, kGems + 3},
     [](const Look& l, Kind& k) { return judgeWin(l, k, kBossCoins, true); },
     // Winning the boss level again pays its rewards and the boss reward only if unpaid.
     [](Play& p) {
         openBattle(p, 3, 10);
         win(p, kBossWin, 0);
     },
     [](const Disk& now, const Disk& again) -> std::string {
         const bool unpaid = now.field(kBossFile, 2) != "0";
         const int expected = now.coins() + 165 + (unpaid ? 1500 : 0);
         std::string f;
         if (again.coins() != expected)
             f += "a second win paid " + std::to_string(again.coins() - now.coins()) + " coins, " +
                  std::to_string(expected - now.coins()) + " were due; ";
         if (again.field(kBossFile, 2) != "0")
             f += "the boss reward is still unpaid; ";
         return f;
     }},
    {"ChallengeCountUp",
     [] { return player(); },
     [](Play& p) { openBattle(p, 0, 1); },
     [](Play& p) { challenge(p, 0); },
     watchPanel,
     {kCoins, kCoins + 60},
     {kGems, kGems + 2},
     [](const Look& l, Kind& k) { return judgeChallenge(l, k, false); }},
    {"RankingSubmission",
     [] { return player(); },
     [](Play& p) {
         engine::HttpClient::getInstance()->setAsyncTransport(std::make_unique<AnsweringService>());
         openBattle(p, 0, 1);
     },
     [](Play& p) { challenge(p, 10); },
     watchPanel,
     {kCoins, kCoins + 60},
     {kGems, kGems + 2},
     [](const Look& l, Kind& k) { return judgeChallenge(l, k, true); }},
    {"SoldierPurchase",
     [] { return player(); },
     [](Play& p) { p.open(nav::soldierShop()); },
     [](Play& p) {
         ShopLayer* shop = p.driver().find<ShopLayer>();
         p.drag(inside(shop->stockFace(2)), inside(shop->innFace(4)));
     },
     watchShop,
     {},
     {},
     [](const Look& l, Kind& k) {
         return wholeOrNothing(l, {kUserFile, kSoldierFile, ShopLayer::generalListName(1)}, k);
     }},
    {"SoldierSale",
     [] { return player(); },
     [](Play& p) { p.open(nav::soldierShop()); },
     [](Play& p) {
         ShopLayer* shop = p.driver().find<ShopLayer>();
         p.drag(inside(shop->innFace(5)), {480, 120});
         p.tap(shop->getOkButton());
     },
     watchShop,
     {},
     {},
     [](const Look& l, Kind& k) {
         return wholeOrNothing(l, {kUserFile, kSoldierFile}, k);
     }},
    {"InnSlotUnlock",
     [] { return player(); },
     [](Play& p) { p.open(nav::soldierShop()); },
     [](Play& p) { p.tap(p.driver().find<ShopLayer>()->getUnlockButton()); },
     watchShop,
     {},
     {},
     [](const Look& l, Kind& k) {
         return wholeOrNothing(l, {kUserFile, kSoldierFile}, k);
     }},
    {"StockRefresh",
     [] { return player(); },
     [](Play& p) { p.open(nav::soldierShop()); },
     [](Play& p) { p.tap(p.driver().find<ShopLayer>()->getRefreshButton()); },
     watchShop,
     {},
     {},
     [](const Look& l, Kind& k) {
         return wholeOrNothing(l, {kUserFile, ShopLayer::generalListName(1)}, k);
     }},
    {"ItemPurchase",
     [] { return player(); },
     [](Play& p) { p.open(nav::itemShop()); },
     [](Play& p) { p.tap("shoeBuyButton", 20.f); },
     [](Play& p) { watchCounter(p, "coinCounter", "coins"); },
     {},
     {},
     [](const Look& l, Kind& k) {
         return wholeOrNothing(l, {kUserFile, kItemFile}, k);
     }},
    {"CannonPurchase",
     [] { return player(40000); },
     [](Play& p) { p.open(nav::itemShop()); },
     [](Play& p) { p.tap("cannonBuyButton", 20.f); },
     [](Play& p) { watchCounter(p, "coinCounter", "coins"); },
     {},
     {},
     [](const Look& l, Kind& k) {
         return wholeOrNothing(l, {kUserFile, kItemFile}, k);
     }},
    {"Upgrade",
     [] { return player(); },
     [](Play& p) { p.open(nav::upgradeShop()); },
     [](Play& p) {
         p.tap("face1", 20.f);
         p.tap("upgradeButton", 20.f);
         p.frames(130);  // the bar fills and the outcome shows
     },
     [](Play& p) { watchCounter(p, "gemCounter", "gems"); },
     {},
     {},
     [](const Look& l, Kind& k) {
         return wholeOrNothing(l, {kUserFile, kSoldierFile}, k);
     }},
    {"QuestClaim",
     claimable,
     openQuests,
     claimRow5,
     watchQuests,
     {},
     {},
     [](const Look& l, Kind& k) {
         return wholeOrNothing(l, {kUserFile, kDailyFile}, k);
     },
     claimAgain,
     paidOnce},
    {"OptionsReset",
     [] { return player(); },
     openOptions,
     reset,
     nullptr,
     {},
     {},
     judgeReset,
     nullptr,
     nullptr,
     false},
    // The start after a kill in the middle of a claim's group is killed in turn while it
    // finishes the group: the start after that finishes it, and the claim pays once.
    {"ClaimFinishedByAKilledStart",
     [] {
         return cutShort(claimable(), openQuests, claimRow5, [](const SteppedOps::Step& s) {
             return s.call == Call::Rename && s.what.ends_with(" USER.plist");
         });
     },
     [](Play&) {},
     nextStart,
     nullptr,
     {},
     {},
     [](const Look& l, Kind& k) {
         std::string f = wholeOrNothing(l, {kUserFile, kDailyFile}, k);
         if (f.empty() && k != Kind::New)
             f = "the claim cut short was not finished; ";
         return f + paidOnce(l.now, l.now);
     },
     claimAgain,
     paidOnce,
     false,
     true},
    // The same for a reset: the files it deletes are deleted by the start after next, and the
    // settings stay.
    {"ResetFinishedByAKilledStart",
     [] {
         return cutShort(player(), openOptions, reset, [](const SteppedOps::Step& s) {
             return s.call == Call::Rename && s.what.starts_with("DAILY.plist .");
         });
     },
     [](Play&) {},
     nextStart,
     nullptr,
     {},
     {},
     [](const Look& l, Kind& k) {
         k = Kind::New;
         std::string f;
         if (l.now.bytes(kOptionFile) != l.before.bytes(kOptionFile))
             f += "the settings did not survive; ";
         if (l.now.field(kUserFile, 0) != "Lee" || l.now.coins() != 0)
             f += "the reset was not finished: " + l.now.field(kUserFile, 0) + "; ";
         const std::string left = "," + l.start.last("atNameEntry") + ",";
         for (const char* n : kPlayerFiles)
             if (left.find("," + std::string(n) + ",") != std::string::npos)
                 f += std::string(n) + " outlived the reset; ";
         return f;
     },
     nullptr,
     nullptr,
     false,
     true},
    // A player of an older version: the title brings the files up to date at the start,
    // and the tutorial is skipped only with the fields that say it was.
    {"OldVersionRepair",
     [] {
         Disk d = player();
         PArray user = newplayer::user("Kim", "12_3_4_5");
         user.resize(4);
         d.put(kUserFile, user);
         d.put(kItemFile, {"5", "5", "5", "2"});
         d.files.erase(kTutorialFile);
         return d;
     },
     [](Play&) {},
     [](Play& p) { p.frames(130); },
     nullptr,
     {},
     {},
     [](const Look& l, Kind& k) {
         // The next start finishes what a kill cut short, so only the new state may remain.
         std::string f = wholeOrNothing(l, {kUserFile, kItemFile, kTutorialFile, kAdsFile}, k);
         if (f.empty() && k != Kind::New)
             f = "the next start did not bring the files up to date; ";
         return f;
     },
     nullptr,
     nullptr,
     false},
    {"NewPlayer",
     [] {
         Disk d;
         d.put(kItemFile, newplayer::items());
         d.put(kOptionFile, newplayer::options());
         return d;
     },
     [](Play& p) {
         for (int i = 0; i < 600 && p.top() != "UserSelect"; ++i)
             p.driver().frames(1);
         p.driver().frames(2);
     },
     [](Play& p) {
         p.driver().type("Kim");
         p.tapAt(480, 280);
         p.frames(3);
     },
     nullptr,
     {},
     {},
     judgeNewPlayer,
     nullptr,
     nullptr,
     false},
};

void PrintTo(const Scenario& s, std::ostream* out) {
    *out << s.name;
}

// ---- the campaign ----

enum class Moment { None, Frame, StepBefore, StepAfter, Async };

struct Kill {
    Moment moment = Moment::None;
    size_t at = 0;          // frame or step number, 1-based
    long long delayUs = 0;  // asynchronous kills
    std::string label() const {
        switch (moment) {
            case Moment::None:
                return "no kill";
            case Moment::Frame:
                return "before frame " + std::to_string(at);
            case Moment::StepBefore:
                return "before step " + std::to_string(at);
            case Moment::StepAfter:
                return "after step " + std::to_string(at);
            case Moment::Async:
                return "from outside after " + std::to_string(delayUs) + " us";
        }
        return "?";
    }
};

// The game being played, for the file-system seam to look at before each of its steps.
Play* g_watched = nullptr;
bool tellBeforeEachStep(const SteppedOps::Step&) {
    if (g_watched && g_watched->watch)
        g_watched->watch(*g_watched);
    return false;
}

// One kill and what the next start found.
struct Result {
    bool killed = false;
    Kind kind = Kind::Old;
    bool program = false;  // the next start was the real program's
    std::string label, fault;
};

// Plays the actions, kills and next starts of a campaign in one data folder.
class Campaign {
public:
    Campaign(const Scenario& s, std::string dir) : s_(s), dir_(std::move(dir)) {}

    // Plays the action from the folder as it stands; the child dies as `kill` says (or ends).
    // `checked`: the screens are held to the screen check (the unkilled run; the kills only
    // need the screens to work, and the check draws each screen several times).
    Ended playAction(const Kill& kill, bool checked) {
        Child child([&](Channel& out) {
            std::optional<screencheck::Pause> unchecked;
            if (!checked)
                unchecked.emplace();
            // What the screen shows is told after every frame and before every file-system
            // step, so a screen that showed a credit before saving it is caught in the act.
            SteppedOps ops;
            ops.killWhen = tellBeforeEachStep;
            if (kill.moment == Moment::StepBefore)
                ops.killBefore = kill.at;
            if (kill.moment == Moment::StepAfter)
                ops.killAfter = kill.at;
            auto start = std::chrono::steady_clock::now();
            // An action that is the start itself is killed from the launch on, where the
            // splash finishes what an earlier kill cut short.
            if (s_.fromLaunch) {
                setFileOps(&ops);
                out.say("ready");
            }
            Play p(dir_, out);
            g_watched = &p;
            const int base = s_.fromLaunch ? 0 : 1;
            if (s_.fromLaunch && kill.moment == Moment::Frame)
                p.killAtFrame = int(kill.at);
            p.frames(1);
            s_.open(p);
            p.watch = s_.watch;
            if (s_.watch)
                s_.watch(p);
            if (!s_.fromLaunch) {
                if (kill.moment == Moment::Frame)
                    p.killAtFrame = p.framesPlayed() + int(kill.at);
                setFileOps(&ops);
                out.say("ready");
                start = std::chrono::steady_clock::now();
            }
            const int first = s_.fromLaunch ? base : p.framesPlayed();
            s_.act(p);
            const long long micros = kills::microsSince(start);
            setFileOps(nullptr);
            out.say("frames", std::to_string(p.framesPlayed() - first));
            out.say("steps", std::to_string(ops.steps.size()));
            out.say("micros", std::to_string(micros));
        });
        if (kill.moment == Moment::Async && child.waitFor("ready")) {
            std::this_thread::sleep_for(std::chrono::microseconds(kill.delayUs));
            child.kill();
        }
        return child.end();
    }

    // The next start in a fresh process, to the main menu.
    Ended startAgain(bool checked) {
        Child child([&](Channel& out) {
            std::optional<screencheck::Pause> unchecked;
            if (!checked)
                unchecked.emplace();
            Play p(dir_, out);
            nextStart(p);
        });
        return child.end();
    }

    // The next start by the real program, headless, with a picture of where it ends.
    Ended startProgram(const std::string& picture) {
        const std::string script = dir_.substr(0, dir_.size() - 1) + ".script";
        const std::string dump = script + ".json";
        std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
        std::ofstream(script) << "frames 120\ntap 10 10\nframes 3\ndump " << dump << "\nscreenshot "
                              << picture << "\n";
        const std::string command = std::string("'") + VARDELUNE_BINARY +
                                    "' --headless --seed 7 --date " + kills::kTodayFlag +
                                    " --data-dir '" + dir_ + "' --script '" + script +
                                    "' >/dev/null 2>&1";
        Ended ended;
        ended.exitCode = std::system(command.c_str());
        std::ifstream in(dump);
        std::stringstream json;
        json << in.rdbuf();
        // {"stack": ["TitleLayer", "Title_Image", "MenuLayer"], ...
        const std::string text = json.str();
        const size_t open = text.find('['), close = text.find(']');
        std::string top;
        if (open != std::string::npos && close != std::string::npos && close > open + 2) {
            const std::string stack = text.substr(open + 1, close - open - 1);
            const size_t last = stack.rfind('"', stack.size() - 2);
            top = stack.substr(last + 1, stack.size() - last - 2);
            ended.lines.emplace_back("path", stack);
        }
        ended.lines.emplace_back("top", top);
        std::filesystem::remove(script);
        std::filesystem::remove(dump);
        return ended;
    }

    // Everything that must hold after a kill and the next start; empty when it all does.
    std::string judge(const Look& l, Kind& kind) const {
        std::string f;
        if (l.start.exitCode != 0)
            f += "the next start failed (exit " + std::to_string(l.start.exitCode) + "); ";
        if (l.start.last("top") != "MenuLayer")
            f += "the next start ended on " + l.start.last("top") + " by " + l.start.last("path") +
                 "; ";
        f += l.now.damage();
        if (s_.balances) {
            std::vector<int> coinSteps = s_.coinSteps, gemSteps = s_.gemSteps;
            if (coinSteps.empty())
                coinSteps = {l.before.coins(), l.after.coins()};
            if (gemSteps.empty())
                gemSteps = {l.before.gems(), l.after.gems()};
            coinSteps.erase(std::unique(coinSteps.begin(), coinSteps.end()), coinSteps.end());
            gemSteps.erase(std::unique(gemSteps.begin(), gemSteps.end()), gemSteps.end());
            f += balanceRule("coins:", coinSteps, l.now.coins(), l.action.last("coins"));
            f += balanceRule("gems:", gemSteps, l.now.gems(), l.action.last("gems"));
            const std::string menu = l.start.last("menuCoins");
            if (!menu.empty() && str2int(menu) != l.now.coins())
                f += "the menu shows " + menu + " coins, the disk holds " +
                     std::to_string(l.now.coins()) + "; ";
        }
        f += s_.judge(l, kind);
        return f;
    }

    // One kill from `before`, the next start, the judgement and the action once more.
    Result killOnce(const Kill& kill, const Disk& before, const Disk& after, bool byProgram) {
        Result r;
        r.label = kill.label();
        before.write(dir_);
        const Ended action = playAction(kill, false);
        r.killed = action.killed;
        // Only an asynchronous kill may come too late; the action then ended by itself.
        if (!action.killed && kill.moment != Moment::Async)
            r.fault += "the action was not killed (exit " + std::to_string(action.exitCode) + "); ";
        r.program = byProgram;
        const Ended start = byProgram ? startProgram(std::string(VARDELUNE_BINARY_DIR) +
                                                     "/screens/kills_" + s_.name + "_menu.png")
                                      : startAgain(false);
        const Disk now = Disk::read(dir_);
        const Look l{before, after, now, action, start};
        r.fault += judge(l, r.kind);
        if (r.fault.empty() && s_.again) {
            Child again([&](Channel& out) {
                screencheck::Pause unchecked;
                Play p(dir_, out);
                p.frames(1);
                s_.again(p);
            });
            if (again.end().exitCode != 0)
                r.fault += "the action once more failed; ";
            r.fault += s_.judgeAgain(now, Disk::read(dir_));
        }
        return r;
    }

private:
    const Scenario& s_;
    std::string dir_;
};

class KillCampaign : public ::testing::TestWithParam<Scenario> {};

TEST_P(KillCampaign, EveryKillLeavesAStartThatReachesTheMenuAndAWholeOrUntouchedAction) {
    const Scenario& s = GetParam();
    const uint64_t baseSeed = kills::envNumber("VARDELUNE_KILL_SEED", 20261224);
    const size_t rounds = kills::envNumber("VARDELUNE_KILL_ROUNDS", 5);
    const size_t jobs = std::max<uint64_t>(1, kills::envNumber("VARDELUNE_KILL_JOBS", 3));
    uint64_t seed = baseSeed;
    for (const char* c = s.name; *c; ++c)
        seed = seed * 131 + uint64_t(*c);
    std::mt19937_64 rng(seed);
    std::printf("%s: seed %llu (VARDELUNE_KILL_SEED=%llu reproduces it), %zu rounds\n", s.name,
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(baseSeed),
                rounds);

    const Disk before = s.before();
    const std::string dir = freshFolder();
    ASSERT_FALSE(dir.empty());
    Campaign campaign(s, dir);

    // The whole action, unkilled and with its screens checked: its frames, its file-system
    // steps and the folder it leaves once the game has started again; then once more without
    // the checks, for the time it takes.
    before.write(dir);
    const Ended whole = campaign.playAction({}, true);
    ASSERT_EQ(whole.exitCode, 0) << "the action itself failed";
    const Ended wholeStart = campaign.startAgain(true);
    ASSERT_EQ(wholeStart.exitCode, 0);
    ASSERT_EQ(wholeStart.last("top"), "MenuLayer") << wholeStart.last("path");
    const Disk after = Disk::read(dir);
    ASSERT_EQ(after.damage(), "");
    {
        Kind kind = Kind::Old;
        const Look l{before, after, after, whole, wholeStart};
        ASSERT_EQ(campaign.judge(l, kind), "") << "the whole action";
        ASSERT_EQ(kind, Kind::New) << "the whole action left the old state";
    }
    before.write(dir);
    const Ended timed = campaign.playAction({}, false);
    const size_t frames = size_t(str2int(whole.last("frames")));
    const size_t steps = size_t(str2int(whole.last("steps")));
    const long long micros = std::max(1LL, std::stoll(timed.last("micros", "1")));
    ASSERT_GT(frames, 0u);
    ASSERT_GT(steps, 0u);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    // The moments: frames and steps without repeats, and delays across the action's time.
    std::vector<Kill> plan;
    for (size_t f : kills::sample(frames, rounds, rng))
        plan.push_back({Moment::Frame, f + 1});
    for (size_t m : kills::sample(2 * steps, rounds, rng))
        plan.push_back({m % 2 ? Moment::StepAfter : Moment::StepBefore, m / 2 + 1});
    for (size_t i = 0; i < std::max<size_t>(2, rounds / 2); ++i)
        plan.push_back({Moment::Async, 0, (long long)(rng() % uint64_t(micros + 1))});

    // Shared out among worker processes, each in a folder of its own; each says its results.
    std::vector<std::unique_ptr<Child>> workers;
    for (size_t w = 0; w < std::min(jobs, plan.size()); ++w)
        workers.push_back(std::make_unique<Child>([&, w](Channel& out) {
            const std::string own = freshFolder();
            Campaign mine(s, own);
            bool programStarted = false;
            for (size_t k = w; k < plan.size(); k += jobs) {
                // One next start per scenario by the real program (while a player stays:
                // it only touches the title), the others in a forked process.
                const bool byProgram =
                    w == 0 && !programStarted && s.balances && plan[k].moment == Moment::Async;
                programStarted = programStarted || byProgram;
                const Result r = mine.killOnce(plan[k], before, after, byProgram);
                out.say("result", std::string(r.killed ? "1" : "0") + " " +
                                      std::to_string(int(r.kind)) + " " + (r.program ? "1" : "0") +
                                      " " + r.label + "\t" + r.fault);
            }
            std::error_code gone;
            std::filesystem::remove_all(own, gone);
        }));

    int killed = 0, old = 0, made = 0, partial = 0, late = 0, violations = 0, results = 0;
    for (auto& worker : workers) {
        const Ended ended = worker->end();
        EXPECT_EQ(ended.exitCode, 0) << "a worker failed";
        for (const auto& [key, value] : ended.lines) {
            if (key != "result")
                continue;
            ++results;
            const size_t tab = value.find('\t');
            const std::string fault = value.substr(tab + 1);
            const bool wasKilled = value[0] == '1';
            const Kind kind = Kind(value[2] - '0');
            const std::string label = value.substr(6, tab - 6);
            killed += wasKilled;
            late += !wasKilled;
            if (!fault.empty()) {
                ++violations;
                ADD_FAILURE() << s.name << ", killed " << label
                              << (value[4] == '1' ? " (started by the program)" : "") << ": "
                              << fault;
                continue;
            }
            old += kind == Kind::Old;
            made += kind == Kind::New;
            partial += kind == Kind::Partial;
        }
    }
    EXPECT_EQ(results, int(plan.size())) << "some kills were not judged";
    std::printf(
        "%s: %zu frames, %zu steps, %lld us; %d kills (%zu at frames, %zu at steps, %zu from "
        "outside, %d of those came after the end); old %d, new %d, part-credited %d, "
        "violations %d\n",
        s.name, frames, steps, micros, killed, std::min(frames, rounds),
        std::min(2 * steps, rounds), std::max<size_t>(2, rounds / 2), late, old, made, partial,
        violations);
    RecordProperty("kills", killed);
    RecordProperty("violations", violations);
}

INSTANTIATE_TEST_SUITE_P(Game, KillCampaign, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
