// Feeds arbitrary bytes to the headless script reader, and runs what it takes on the headless
// driver with the real game launched (splash, title, name entry, menu...), as
// `vardelune --headless --script` does. Besides not crashing: every command the reader takes
// is one it knows, with finite numbers in range; a malformed script names a line of the text.
//
// The run is cut to 600 frames per script so that one input takes a moment, and the files a
// script writes (screenshot, dump, log) go to a scratch folder.

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Script.h"
#include "support/FuzzSupport.h"

namespace {

constexpr double kMaxRunFrames = 600;

bool knownVerb(const std::string& verb) {
    static const char* const kVerbs[] = {"frames",     "seconds",    "down", "move", "up",
                                         "tap",        "back",       "key",  "type", "background",
                                         "foreground", "screenshot", "dump", "log",  "await"};
    for (const char* v : kVerbs)
        if (verb == v)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = engine::parseScript(text);
    if (auto* error = std::get_if<engine::ScriptError>(&parsed)) {
        const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
        if (error->line < 1 || error->line > lines || error->what.empty())
            fuzz::fail("an error that names no line of the script", error->what);
        return 0;
    }
    auto& commands = std::get<std::vector<engine::ScriptCommand>>(parsed);
    double frames = 0;
    for (engine::ScriptCommand& c : commands) {
        if (!knownVerb(c.verb))
            fuzz::fail("a command the reader does not know", c.verb);
        if (!std::isfinite(c.number) || c.number < 0 || !std::isfinite(c.x) || !std::isfinite(c.y))
            fuzz::fail("a number out of range was taken");
        if (c.verb == "frames")
            frames += c.number;
        else if (c.verb == "seconds")
            frames += std::round(c.number * 60);
        else if (c.verb == "tap")
            frames += 1;
        if (c.verb == "screenshot" || c.verb == "dump" || c.verb == "log")
            c.text = fuzz::scratchFolder() + c.verb;
    }
    if (frames > kMaxRunFrames)
        return 0;

    engine::DriverOptions options;
    options.assetRoot = VARDELUNE_FUZZ_ASSETS;
    engine::Driver driver(options);
    GameApplication app(nav::title);
    if (!driver.launch(app))
        fuzz::fail("the game does not launch");
    (void)engine::runScript(driver, commands);
    return 0;
}
