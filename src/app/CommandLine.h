#pragma once
// The desktop program's flags. Parsing is separate from the program so that every flag and
// every bad value is checked by a table test.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"

struct CommandLine {
    enum class Mode { Play, Headless, Help, Version, Error };
    Mode mode = Mode::Play;
    std::string error;  // what was wrong, when mode is Error

    int windowWidth = 960, windowHeight = 640;
    bool windowGiven = false;  // --window was given: it wins over the remembered size
    bool fullscreen = false;
    bool stretch = false;  // fill the window whatever its shape, as the phone does
    std::string dataDir;   // empty = SDL's per-user preference path
    std::string assets;    // empty = beside the binary, else the installed share directory
    std::string language;
    std::string script;
    std::optional<uint64_t> seed;
    std::optional<engine::LocalDate> date;
    std::string stage;                 // "M_L" as given
    int stageMap = 0, stageLevel = 0;  // its two numbers
    std::string analyticsLog;
    std::string rankingUrl;  // base address of the ranking service; empty = the local one
    bool demo = false;       // the factory demo screen instead of the game
};

// `args` excludes the program name. `langEnv` is the value of LANG (may be null).
CommandLine parseCommandLine(const std::vector<std::string>& args, const char* langEnv);
// "ko_KR.UTF-8" -> "ko"; unset, empty, "C" or "POSIX" -> "en".
std::string languageFromLocale(const char* locale);
std::string usageText();
