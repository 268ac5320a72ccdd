#include "app/HeadlessRun.h"

#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/DemoLayer.h"
#include "app/GameApplication.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Script.h"

int runHeadlessScript(const CommandLine& cl, SceneFactory firstScene, const std::string& assetRoot,
                      std::ostream& err, const std::function<void()>& afterLaunch) {
    std::ifstream in(cl.script, std::ios::binary);
    if (!in) {
        err << "vardelune: cannot read the script " << cl.script << "\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The whole script is checked before anything runs.
    auto parsed = engine::parseScript(text.str());
    if (auto* error = std::get_if<engine::ScriptError>(&parsed)) {
        err << "line " << error->line << ": " << error->what << "\n";
        return 2;
    }

    engine::DriverOptions options;
    options.assetRoot = assetRoot;
    // Without --data-dir the run works in a fresh temporary directory, so a script can never
    // touch the player's saves.
    options.dataDir = cl.dataDir;
    options.seed = cl.seed;
    options.date = cl.date;
    GameApplication app(firstScene, {cl.language, cl.stage, cl.analyticsLog});
    engine::Driver driver(options);
    driver.launch(app);
    if (afterLaunch)
        afterLaunch();
    if (cl.demo)
        driver.runScene(DemoLayer::scene());
    auto result = engine::runScript(driver, std::get<std::vector<engine::ScriptCommand>>(parsed));
    if (auto* error = std::get_if<engine::ScriptError>(&result)) {
        err << "line " << error->line << ": " << error->what << "\n";
        return 2;
    }
    return 0;
}
