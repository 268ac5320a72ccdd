#pragma once
// Headless scripts: one command a line, '#' starts a comment, coordinates in design units with
// the origin at the bottom left. frames N, seconds S, down X Y, move X Y, up X Y, tap X Y, back,
// key NAME (back, enter, space, p, left, right, up, down), type TEXT, background, foreground,
// screenshot FILE, dump FILE, log FILE, await.

#include <string>
#include <variant>
#include <vector>

namespace engine {

class Driver;

struct ScriptCommand {
    int line = 0;
    std::string verb;
    double number = 0;       // frames, seconds; a key's code
    float x = 0.f, y = 0.f;  // touches
    std::string text;        // type, screenshot, dump, log
};

struct ScriptError {
    int line = 0;
    std::string what;  // printed as "line N: <what>"
};

// Parses a whole script; the first malformed line gives an error.
std::variant<std::vector<ScriptCommand>, ScriptError> parseScript(const std::string& text);
// Runs the commands; answers an error for a command that cannot be carried out (a file that
// cannot be written).
std::variant<std::monostate, ScriptError> runScript(Driver& driver,
                                                    const std::vector<ScriptCommand>& commands);

}  // namespace engine
