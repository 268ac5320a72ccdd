#include "app/HeadlessRun.h"

#include <fstream>
#include <string>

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
    // The whole script is read and checked before anything runs, so it is held whole: one
    // that large is the wrong file, not a run.
    constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    if (in.bad()) {
        err << "vardelune: cannot read the script " << cl.script << "\n";
        return 2;
    }
    if (text.size() > kMaxScriptBytes) {
        err << "vardelune: the script " << cl.script << " is larger than 4 MiB\n";
        return 2;
    }
    auto parsed = engine::parseScript(text);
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
