#pragma once
// `vardelune --headless --script FILE`: the script runs on the test driver with the game's
// application object. Answers the exit code: 0 at the end of the script, 2 for a script that
// cannot be read, a malformed line or a command that cannot be carried out ("line N: <what>"
// goes to `err`).

#include <functional>
#include <ostream>
#include <string>

#include "app/GameApplication.h"

struct CommandLine;

// `firstScene` is what the application runs first (the program passes the splash).
// `afterLaunch` runs once the game has launched, before the first script line (the program
// opens `--stage` there).
int runHeadlessScript(const CommandLine& commandLine, SceneFactory firstScene,
                      const std::string& assetRoot, std::ostream& err,
                      const std::function<void()>& afterLaunch = {});
