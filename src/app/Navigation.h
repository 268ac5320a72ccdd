#pragma once
// Every place the game can go, one function each. A screen leaves through these and never names
// another screen's class, so screens do not include each other. The functions are defined in
// src/nav/Navigation.cpp, the one file that includes every screen.

#include <string>

namespace engine {
class Scene;
}

// How the guide was opened: from the menu it returns there; on a player's first run it leads on
// to the campaign map.
enum class GuideMode { FromMenu, FirstRun };

namespace nav {

// The first scene of a run: the splash, which opens the title screen.
engine::Scene* title();
// The title screen itself, as the options reset opens it.
engine::Scene* titleScreen();
engine::Scene* mainMenu();
engine::Scene* campaignMap();
engine::Scene* guide(GuideMode mode);
engine::Scene* credits();
engine::Scene* options();
engine::Scene* shopHub();
engine::Scene* soldierShop();
engine::Scene* upgradeShop();
engine::Scene* itemShop();
engine::Scene* questScreen();
engine::Scene* challengeSelect();
// The ranking board of a challenge mode (1..4): only viewed, or after submitting a score with
// the challenge panel's submission text.
engine::Scene* rankingView(int mode);
engine::Scene* rankingSubmit(int mode, const std::string& submission);
// The battle of map `map` (1..15), level `level` (1..10); map 0 is challenge mode `level`.
engine::Scene* battle(int map, int level);
// Empty when battle(map, level) has a stage to open among the assets the file lookup finds;
// else what is wrong ("no stage record 99 ...", "stage file not found").
std::string stageFault(int map, int level);
engine::Scene* tutorial();
// The panel pushed over a finished or paused battle (win, lose, pause, challenge end): a scene
// whose layer named "GameEnd" is a ResultPanel (battle/ResultPanel.h).
engine::Scene* resultPanel();

// Leaves for a new main menu: pops the `leaving` scenes of the screen that goes (a panel and
// its battle are two), then every scene that push-only moves left below since the splash and
// the title of the launch (a menu under its options or shop hub, the screens under the title a
// reset pushed): none of them is shown again, and a long session must not pile them up.
void openMainMenu(int leaving = 1);

}  // namespace nav
