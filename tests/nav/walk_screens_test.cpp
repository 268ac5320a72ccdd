// Walks the game's screens the way a curious player would: from the main menu and from every
// other destination, it presses the back key, waits, types a name where there is a text field,
// and taps the middle of every picture of the screen (also of hidden ones: some buttons are
// invisible touch areas), up to two taps deep on a screen whose taps change what it shows.
// Every run starts afresh from a returning player's (or an empty) save folder.
//
// It fails on a layer class nobody knows, on a screen whose back key goes nowhere (unless the
// screen is known to keep it, like the main menu's exit prompt) and on a screen from which the
// main menu cannot be reached.
//
// Each destination (root) is walked by a test of its own, so that the walks run side by side:
// the screen a root opens is walked by that root's test, and any other walk only passes through
// it on its way to the main menu. The shops, whose taps open the most, are walked in parts.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "bridge/Bridge.h"
#include "bridge/Shell.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextField.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "menu/SoundManager.h"

namespace {

constexpr int kSettleFrames = 45;  // after a tap or a key: slides and pushes are done
constexpr int kWaitFrames = 150;   // a screen that moves on by itself (splash, title check)
constexpr int kMaxTapsOnOneScreen = 2;
constexpr int kMaxRuns = 4000;

// The layer classes of the game's screens; anything else on top fails the walk.
struct KnownScreen {
    const char* layerClass;
    bool taps;                 // false: its touches are play, not buttons (the battles)
    const char* backKeyStays;  // why its back key may leave it on top, or null
};
constexpr KnownScreen kKnown[] = {
    {"TitleLayer", false, "the splash ignores keys and moves on by itself"},
    {"Title_Image", true, "the back key asks the shell whether to leave the game"},
    {"UserSelect", true, "a new player has to give a name"},
    {"MenuLayer", true, "the back key asks the shell whether to leave the game"},
    {"Campaign_Map", true, nullptr},
    {"Level_Map", true, nullptr},
    {"GameLayer", false, nullptr},
    {"TutorialLayer", false,
     "the tutorial takes the back key only on its end screen; it is left by playing it"},
    {"GameEnd", true, nullptr},
    {"challengeModeSelect", true, nullptr},
    {"ChallengeRangk", true, nullptr},
    {"SelectShop", true, nullptr},
    {"ShopLayer", true, nullptr},
    {"UpgradeShop", true, nullptr},
    {"ItemShopLayer", true, nullptr},
    {"QuestLayer", true, nullptr},
    {"OptionLayer", true, nullptr},
    {"GuideLayer", true, nullptr},
    {"InfoLayer", true, nullptr},
};

const KnownScreen* known(const std::string& layerClass) {
    for (const KnownScreen& k : kKnown)
        if (layerClass == k.layerClass)
            return &k;
    return nullptr;
}

bool isHome(const std::string& key) {
    return key == "MenuLayer";
}

enum class Saves { ReturningPlayer, NoPlayer };

struct Root {
    const char* label;
    Saves saves;
    std::function<engine::Scene*()> build;
    const char* startsOn;             // the screen it opens
    const char* alsoWalks = nullptr;  // a screen no root opens that its walk must reach
    int parts = 1;  // the taps of its screen are shared out in turn among this many tests
};

const std::vector<Root>& roots() {
    static const std::vector<Root> all = {
        {"main menu", Saves::ReturningPlayer, [] { return nav::mainMenu(); }, "MenuLayer"},
        {"splash", Saves::ReturningPlayer, [] { return nav::title(); }, "TitleLayer"},
        {"title screen", Saves::ReturningPlayer, [] { return nav::titleScreen(); }, "Title_Image"},
        {"title screen without a player", Saves::NoPlayer, [] { return nav::titleScreen(); },
         "Title_Image", "UserSelect"},
        {"campaign map", Saves::ReturningPlayer, [] { return nav::campaignMap(); }, "Campaign_Map"},
        {"guide from the menu", Saves::ReturningPlayer,
         [] { return nav::guide(GuideMode::FromMenu); }, "GuideLayer"},
        {"guide of a first run", Saves::ReturningPlayer,
         [] { return nav::guide(GuideMode::FirstRun); }, "GuideLayer"},
        {"credits", Saves::ReturningPlayer, [] { return nav::credits(); }, "InfoLayer"},
        {"options", Saves::ReturningPlayer, [] { return nav::options(); }, "OptionLayer"},
        {"shop hub", Saves::ReturningPlayer, [] { return nav::shopHub(); }, "SelectShop"},
        {"soldier shop", Saves::ReturningPlayer, [] { return nav::soldierShop(); }, "ShopLayer",
         nullptr, 6},
        {"upgrade shop", Saves::ReturningPlayer, [] { return nav::upgradeShop(); }, "UpgradeShop",
         nullptr, 3},
        {"item shop", Saves::ReturningPlayer, [] { return nav::itemShop(); }, "ItemShopLayer",
         nullptr, 4},
        {"quests", Saves::ReturningPlayer, [] { return nav::questScreen(); }, "QuestLayer"},
        {"challenge select", Saves::ReturningPlayer, [] { return nav::challengeSelect(); },
         "challengeModeSelect"},
        {"ranking of mode 1", Saves::ReturningPlayer, [] { return nav::rankingView(1); },
         "ChallengeRangk"},
        {"battle 1_1", Saves::ReturningPlayer, [] { return nav::battle(1, 1); }, "GameLayer",
         "GameEnd"},
        {"tutorial", Saves::ReturningPlayer, [] { return nav::tutorial(); }, "TutorialLayer"},
    };
    return all;
}

// A screen a root opens is walked by that root's test.
bool startsARoot(const std::string& screen) {
    for (const Root& root : roots())
        if (screen == root.startsOn)
            return true;
    return false;
}

// The screens of this walk that are built, each of which some test must have walked.
constexpr const char* kMustBeWalked[] = {
    "QuestLayer",  "OptionLayer",   "GuideLayer",          "InfoLayer",
    "Title_Image", "UserSelect",    "GameLayer",           "GameEnd",
    "MenuLayer",   "Campaign_Map",  "SelectShop",          "ShopLayer",
    "UpgradeShop", "ItemShopLayer", "challengeModeSelect", "ChallengeRangk"};

// One test walks from one root, or one part of a root split in parts.
struct Shard {
    size_t root;
    int part;
};

std::vector<Shard> shards() {
    std::vector<Shard> all;
    for (size_t r = 0; r < roots().size(); ++r)
        for (int part = 0; part < roots()[r].parts; ++part)
            all.push_back({r, part});
    return all;
}

std::string shardName(const testing::TestParamInfo<Shard>& info) {
    const Root& root = roots()[info.param.root];
    std::string name;
    for (const char* c = root.label; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    if (root.parts > 1)
        name +=
            "_part_" + std::to_string(info.param.part + 1) + "_of_" + std::to_string(root.parts);
    return name;
}

void PrintTo(const Shard& shard, std::ostream* out) {
    const Root& root = roots()[shard.root];
    *out << root.label;
    if (root.parts > 1)
        *out << ", part " << shard.part + 1 << " of " << root.parts;
}

struct Step {
    enum Kind { Back, Wait, Type, Tap } kind = Back;
    float x = 0, y = 0;
    bool operator==(const Step&) const = default;
    std::string describe() const {
        switch (kind) {
            case Back:
                return "back";
            case Wait:
                return "wait";
            case Type:
                return "type a name";
            case Tap:
                break;
        }
        return "tap " + std::to_string(int(x)) + " " + std::to_string(int(y));
    }
};

std::string describe(const Root& root, const std::vector<Step>& steps) {
    std::string text = root.label;
    for (const Step& s : steps)
        text += " > " + s.describe();
    return text;
}

// What one run saw after its last step.
struct Seen {
    std::string before, after;  // the screens before and after the last step
    bool left = false;          // another layer is on top after the last step
    std::string signatureBefore, signatureAfter;
    std::vector<Step> choices;  // what can be done on the screen after it
};

class Walk : public ::testing::TestWithParam<Shard> {
protected:
    void TearDown() override {
        setShell(nullptr);
        setShellLanguage("");
    }

    static void writeSaves(Saves saves) {
        if (saves == Saves::NoPlayer) {
            SavePList(kOptionFile, newplayer::options());
            SavePList(kItemFile, newplayer::items());
            return;
        }
        PArray user = newplayer::user("Kim", "417_9031_26_5550");
        user[1] = PValue("5000");
        user[4] = PValue("40");
        SavePList(kUserFile, user);
        SavePList(kSoldierFile, newplayer::soldiers());
        SavePList(kItemFile, newplayer::items());
        SavePList(kOptionFile, newplayer::options());
        SavePList(kCompleteFile, {PValue::array({"3", "2"})});
        SavePList(kBossFile, newplayer::boss());
        SavePList(kTutorialFile, {"1"});
        PArray daily{"03072026"}, once;
        for (int i = 0; i < 5; ++i) {
            daily.push_back(PValue::array({i == 2 ? "100" : "0", "0", "0"}));
            once.push_back(PValue::array({i == 2 ? "1" : "0", "0", "0"}));
        }
        SavePList(kDailyFile, daily);
        SavePList(kOnceFile, once);
    }

    static engine::Node* topLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && scene->getChildrenCount() > 0 ? scene->getChildren().front() : nullptr;
    }
    static std::string screenKey(const engine::Driver& driver) {
        const auto stack = driver.stackClasses();
        if (stack.empty())
            return "<no scene>";
        return stack.back();
    }
    // What the screen shows, without positions (they move with every animation frame).
    static void sign(const engine::Node* node, std::string& out) {
        out += node->typeName();
        out += node->isVisible() ? '+' : '-';
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(node))
            out += sprite->getPictureName();
        if (auto* label = dynamic_cast<const engine::Label*>(node))
            out += label->getString();
        if (auto* field = dynamic_cast<const engine::TextField*>(node))
            out += field->getString();
        out += '(';
        for (const engine::Node* child : node->getChildren())
            sign(child, out);
        out += ')';
    }
    static std::string signature() {
        std::string out;
        if (engine::Node* top = topLayer())
            sign(top, out);
        return out;
    }
    // The middle of every picture inside the canvas, each point once.
    static void tapPoints(const engine::Node* node, std::set<std::pair<int, int>>& points) {
        for (const engine::Node* child : node->getChildren()) {
            if (dynamic_cast<const engine::Sprite*>(child) && child->getContentSize().width > 0) {
                const engine::Rect box = child->getBoundingBox();
                const engine::Vec2 mid =
                    child->getParent()->getNodeToWorldTransform().apply(engine::Vec2(
                        box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
                if (mid.x >= 0 && mid.x <= 960 && mid.y >= 0 && mid.y <= 640)
                    points.insert({int(std::lround(mid.x)), int(std::lround(mid.y))});
            }
            tapPoints(child, points);
        }
    }
    static std::vector<Step> choicesOf(const engine::Driver& driver, const std::string& key) {
        std::vector<Step> choices = {{Step::Back}, {Step::Wait}};
        if (driver.find<engine::TextField>())
            choices.push_back({Step::Type});
        const KnownScreen* k = known(key);
        if (!k || !k->taps)
            return choices;
        std::set<std::pair<int, int>> points;
        if (engine::Node* top = topLayer())
            tapPoints(top, points);
        for (const auto& [x, y] : points)
            choices.push_back({Step::Tap, float(x), float(y)});
        return choices;
    }
    static void apply(engine::Driver& driver, const Step& step) {
        switch (step.kind) {
            case Step::Back:
                driver.back();
                driver.frames(kSettleFrames);
                break;
            case Step::Wait:
                driver.frames(kWaitFrames);
                break;
            case Step::Type:
                driver.type("Kim");
                driver.frames(1);
                break;
            case Step::Tap:
                driver.tap(step.x, step.y);
                driver.frames(kSettleFrames);
                break;
        }
    }

    // A fresh run of `root` and `steps`.
    Seen run(const Root& root, const std::vector<Step>& steps) {
        ++runs_;
        Seen seen;
        setShell(std::make_unique<RecordingShell>());
        setShellLanguage("en");
        engine::DriverOptions options;
        options.seed = 11;
        options.date = engine::LocalDate{2026, 3, 7};
        engine::Driver driver(options);
        GameApplication app(nav::title);
        EXPECT_TRUE(driver.launch(app));
        driver.frames(1);
        engine::FileUtils::getInstance()->addSearchPath(std::string(VARDELUNE_SOURCE_DIR) +
                                                        "/assets/stage_data");
        SoundManager::sharedAudioPlayer()->stopAudio();
        writeSaves(root.saves);
        engine::Director::getInstance()->pushScene(root.build());
        driver.frames(2);
        for (size_t i = 0; i < steps.size(); ++i) {
            if (i + 1 == steps.size()) {
                seen.before = screenKey(driver);
                seen.signatureBefore = signature();
            }
            const engine::Node* was = topLayer();
            apply(driver, steps[i]);
            seen.left = topLayer() != was;
        }
        seen.after = screenKey(driver);
        seen.signatureAfter = signature();
        seen.choices = choicesOf(driver, seen.after);
        return seen;
    }

    int runs_ = 0;
};

// Which screens reach the main menu through `edges`.
std::set<std::string> reachingHome(const std::map<std::string, std::set<std::string>>& edges) {
    std::set<std::string> home;
    for (const auto& [from, tos] : edges)
        for (const std::string& to : tos)
            if (isHome(to))
                home.insert(to);
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [from, tos] : edges)
            for (const std::string& to : tos)
                if (home.count(to) && home.insert(from).second)
                    grew = true;
    }
    return home;
}

// A played screen whose back key stays by design (the tutorial) is left by playing it, which
// the walk does not do.
bool leftByPlaying(const std::string& screen) {
    const KnownScreen* k = known(screen);
    return k && !k->taps && k->backKeyStays;
}

// The walks of all the tests together stay within kMaxRuns.
int runsPerTest() {
    return kMaxRuns / int(shards().size());
}

TEST_P(Walk, EveryScreenIsKnownHasAWayBackAndReachesTheMainMenu) {
    const Shard shard = GetParam();
    const Root& root = roots()[shard.root];
    testing::internal::CaptureStderr();
    struct State {
        std::vector<Step> steps;
        int tapsHere;  // steps taken on this screen without leaving it
    };
    std::map<std::string, std::vector<Step>> explored;  // screens whose choices were tried, and how
    std::map<std::string, std::set<std::string>> edges;
    std::map<std::string, std::vector<Step>> firstWay;  // how the walk first reached a screen
    std::vector<std::string> faults;
    std::deque<State> queue{{{}, 0}};
    std::set<std::pair<std::string, std::string>> shown;  // (screen, what it showed) tried
    while (!queue.empty() && runs_ < runsPerTest()) {
        const State state = queue.front();
        queue.pop_front();
        const Seen here = run(root, state.steps);
        const std::string where = describe(root, state.steps);
        if (state.steps.empty()) {
            EXPECT_EQ(here.after, root.startsOn) << where;
        }
        if (!known(here.after)) {
            faults.push_back("an unknown screen " + here.after + " after " + where);
            continue;
        }
        // A screen is walked from the first way that reached it (and from the root).
        const bool arrived = state.tapsHere == 0;
        if (arrived && !state.steps.empty() && explored.count(here.after))
            continue;
        explored.emplace(here.after, state.steps);
        shown.insert({here.after, here.signatureAfter});

        int taps = 0;
        for (const Step& choice : here.choices) {
            // The parts of a root share the taps of its screen out in turn; each presses the
            // back key, waits and types itself, so that each checks the back key and has a way
            // out.
            if (state.steps.empty() && choice.kind == Step::Tap &&
                taps++ % root.parts != shard.part)
                continue;
            std::vector<Step> steps = state.steps;
            steps.push_back(choice);
            const Seen next = run(root, steps);
            if (next.left || next.after != here.after) {
                edges[here.after].insert(next.after);
                firstWay.try_emplace(next.after, steps);
                // A screen a root opens is walked by that root's test.
                if (!explored.count(next.after) && !startsARoot(next.after))
                    queue.push_back({steps, 0});
                continue;
            }
            if (choice.kind == Step::Back && arrived && !known(here.after)->backKeyStays)
                faults.push_back("the back key leaves " + here.after + " on top after " + where);
            // A step that changed what this screen shows opens more to try on it.
            if (choice.kind != Step::Back && state.tapsHere + 1 < kMaxTapsOnOneScreen &&
                shown.insert({here.after, next.signatureAfter}).second)
                queue.push_back({steps, state.tapsHere + 1});
        }
    }

    // The way home. The screens other roots open are walked by their own tests, so this walk
    // only passes through them, nearest first, trying each one's choices once, until every
    // screen it walked reaches the main menu by ways it saw itself. A walked screen that was
    // reached again another way (the title screen once a new player has a name) is passed
    // through that way.
    auto lost = [&] {
        const std::set<std::string> home = reachingHome(edges);
        for (const auto& [screen, way] : explored)
            if (!home.count(screen) && !isHome(screen) && !leftByPlaying(screen))
                return true;
        return false;
    };
    std::set<std::string> passed;
    while (runs_ < runsPerTest() && lost()) {
        const std::string* nearest = nullptr;
        for (const auto& [screen, way] : firstWay) {
            const bool walkedThisWay = explored.count(screen) && explored.at(screen) == way;
            if (!passed.count(screen) && !isHome(screen) && known(screen) && !walkedThisWay &&
                (!nearest || way.size() < firstWay.at(*nearest).size()))
                nearest = &screen;
        }
        if (!nearest)
            break;
        passed.insert(*nearest);
        const std::vector<Step> way = firstWay.at(*nearest);
        const Seen here = run(root, way);
        for (const Step& choice : here.choices) {
            std::vector<Step> steps = way;
            steps.push_back(choice);
            const Seen next = run(root, steps);
            if (!next.left && next.after == here.after)
                continue;
            edges[here.after].insert(next.after);
            firstWay.try_emplace(next.after, steps);
            if (!known(next.after))
                faults.push_back("an unknown screen " + next.after + " after " +
                                 describe(root, steps));
        }
    }
    const std::string log = testing::internal::GetCapturedStderr();
    (void)log;

    const std::set<std::string> home = reachingHome(edges);
    for (const auto& [screen, way] : explored)
        if (!home.count(screen) && !isHome(screen) && !leftByPlaying(screen))
            faults.push_back("no way from " + screen + " to the main menu");

    std::printf("%d runs of %d; screens walked:", runs_, runsPerTest());
    for (const auto& [screen, way] : explored)
        std::printf(" %s", screen.c_str());
    std::printf("\npassed through on the way home:");
    for (const std::string& screen : passed)
        std::printf(" %s", screen.c_str());
    std::printf("\nways:\n");
    for (const auto& [from, tos] : edges)
        for (const std::string& to : tos)
            std::printf("  %s -> %s\n", from.c_str(), to.c_str());

    EXPECT_LT(runs_, runsPerTest()) << "the walk was cut short";
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    EXPECT_TRUE(explored.count(root.startsOn)) << root.startsOn;
    if (root.alsoWalks) {
        EXPECT_TRUE(explored.count(root.alsoWalks)) << root.alsoWalks;
    }
}

INSTANTIATE_TEST_SUITE_P(From, Walk, testing::ValuesIn(shards()), shardName);

// Each test must walk the screen its root opens and the one listed for it; together they walk
// every screen that is built.
TEST(WalkRoots, TogetherWalkEveryScreenThatIsBuilt) {
    std::set<std::string> walked;
    for (const Root& root : roots()) {
        walked.insert(root.startsOn);
        if (root.alsoWalks) {
            // A screen a root opens is walked by that root's test only.
            EXPECT_FALSE(startsARoot(root.alsoWalks)) << root.alsoWalks;
            walked.insert(root.alsoWalks);
        }
    }
    for (const char* screen : kMustBeWalked)
        EXPECT_TRUE(walked.count(screen)) << screen;
}

}  // namespace
