// Walks the game's screens the way a curious player would: from the main menu and from every
// other destination, it presses the back key, waits, types a name where there is a text field,
// and taps the middle of every picture of the screen (also of hidden ones: some buttons are
// invisible touch areas), up to two taps deep on a screen whose taps change what it shows.
// Every run starts afresh from a returning player's (or an empty) save folder.
//
// It fails on a layer class nobody knows, on a screen whose back key goes nowhere (unless the
// screen is known to keep it, like the main menu's exit prompt) and on a screen from which the
// main menu cannot be reached.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
};

const std::vector<Root>& roots() {
    static const std::vector<Root> all = {
        {"main menu", Saves::ReturningPlayer, [] { return nav::mainMenu(); }},
        {"splash", Saves::ReturningPlayer, [] { return nav::title(); }},
        {"title screen", Saves::ReturningPlayer, [] { return nav::titleScreen(); }},
        {"title screen without a player", Saves::NoPlayer, [] { return nav::titleScreen(); }},
        {"campaign map", Saves::ReturningPlayer, [] { return nav::campaignMap(); }},
        {"guide from the menu", Saves::ReturningPlayer,
         [] { return nav::guide(GuideMode::FromMenu); }},
        {"guide of a first run", Saves::ReturningPlayer,
         [] { return nav::guide(GuideMode::FirstRun); }},
        {"credits", Saves::ReturningPlayer, [] { return nav::credits(); }},
        {"options", Saves::ReturningPlayer, [] { return nav::options(); }},
        {"shop hub", Saves::ReturningPlayer, [] { return nav::shopHub(); }},
        {"soldier shop", Saves::ReturningPlayer, [] { return nav::soldierShop(); }},
        {"upgrade shop", Saves::ReturningPlayer, [] { return nav::upgradeShop(); }},
        {"item shop", Saves::ReturningPlayer, [] { return nav::itemShop(); }},
        {"quests", Saves::ReturningPlayer, [] { return nav::questScreen(); }},
        {"challenge select", Saves::ReturningPlayer, [] { return nav::challengeSelect(); }},
        {"ranking of mode 1", Saves::ReturningPlayer, [] { return nav::rankingView(1); }},
        {"battle 1_1", Saves::ReturningPlayer, [] { return nav::battle(1, 1); }},
        {"tutorial", Saves::ReturningPlayer, [] { return nav::tutorial(); }},
    };
    return all;
}

struct Step {
    enum Kind { Back, Wait, Type, Tap } kind = Back;
    float x = 0, y = 0;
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

class Walk : public ::testing::Test {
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

TEST_F(Walk, EveryScreenIsKnownHasAWayBackAndReachesTheMainMenu) {
    testing::internal::CaptureStderr();
    struct State {
        size_t root;
        std::vector<Step> steps;
        int tapsHere;  // steps taken on this screen without leaving it
    };
    std::set<std::string> explored;  // screens whose choices were tried
    std::map<std::string, std::set<std::string>> edges;
    std::vector<std::string> faults;
    std::deque<State> queue;

    for (size_t r = 0; r < roots().size(); ++r)
        queue.push_back({r, {}, 0});
    std::set<std::pair<std::string, std::string>> shown;  // (screen, what it showed) tried
    while (!queue.empty() && runs_ < kMaxRuns) {
        const State state = queue.front();
        queue.pop_front();
        const Root& root = roots()[state.root];
        const Seen here = run(root, state.steps);
        const std::string where = describe(root, state.steps);
        if (!known(here.after)) {
            faults.push_back("an unknown screen " + here.after + " after " + where);
            continue;
        }
        // A screen is walked from the first way that reached it (and from every root).
        const bool arrived = state.tapsHere == 0;
        if (arrived && !state.steps.empty() && explored.count(here.after))
            continue;
        explored.insert(here.after);
        shown.insert({here.after, here.signatureAfter});

        for (const Step& choice : here.choices) {
            std::vector<Step> steps = state.steps;
            steps.push_back(choice);
            const Seen next = run(root, steps);
            if (next.left || next.after != here.after) {
                edges[here.after].insert(next.after);
                if (!explored.count(next.after))
                    queue.push_back({state.root, steps, 0});
                continue;
            }
            if (choice.kind == Step::Back && arrived && !known(here.after)->backKeyStays)
                faults.push_back("the back key leaves " + here.after + " on top after " + where);
            // A step that changed what this screen shows opens more to try on it.
            if (choice.kind != Step::Back && state.tapsHere + 1 < kMaxTapsOnOneScreen &&
                shown.insert({here.after, next.signatureAfter}).second)
                queue.push_back({state.root, steps, state.tapsHere + 1});
        }
    }
    const std::string log = testing::internal::GetCapturedStderr();
    (void)log;

    // Every screen reaches the main menu through what was tried.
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
    // A played screen whose back key stays by design (the tutorial) is left by playing it,
    // which the walk does not do.
    auto leftByPlaying = [](const std::string& screen) {
        const KnownScreen* k = known(screen);
        return k && !k->taps && k->backKeyStays;
    };
    for (const std::string& screen : explored)
        if (!home.count(screen) && !isHome(screen) && !leftByPlaying(screen))
            faults.push_back("no way from " + screen + " to the main menu");

    std::printf("%d runs; screens walked:", runs_);
    for (const std::string& screen : explored)
        std::printf(" %s", screen.c_str());
    std::printf("\nways:\n");
    for (const auto& [from, tos] : edges)
        for (const std::string& to : tos)
            std::printf("  %s -> %s\n", from.c_str(), to.c_str());

    EXPECT_LT(runs_, kMaxRuns) << "the walk was cut short";
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    // The screens of this walk that are built must have been walked.
    for (const char* screen :
         {"QuestLayer", "OptionLayer", "GuideLayer", "InfoLayer", "Title_Image", "UserSelect",
          "GameLayer", "GameEnd", "MenuLayer", "Campaign_Map", "SelectShop", "ShopLayer",
          "UpgradeShop", "ItemShopLayer", "challengeModeSelect", "ChallengeRangk"})
        EXPECT_TRUE(explored.count(screen)) << screen;
}

}  // namespace
