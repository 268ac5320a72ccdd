#include "engine/driver/Script.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/driver/Driver.h"
#include "engine/event/Touch.h"
#include "engine/platform/NumberText.h"

namespace engine {

namespace {

// A run longer than this is a typing mistake, not a test (about 46 hours of play).
constexpr double kMaxFrames = 10'000'000;

// The keys a script can press, by the names it gives them.
constexpr const char* kKeyNames = "back, enter, space, p, left, right, up, down";
// Matches the whole name, case included. The table and kKeyNames must list the same keys, because
// the error for an unknown name quotes that text.
std::optional<KeyCode> keyNamed(const std::string& name) {
    static const struct {
        const char* name;
        KeyCode code;
    } kKeys[] = {
        {"back", KeyCode::BACK},   {"enter", KeyCode::ENTER},     {"space", KeyCode::SPACE},
        {"p", KeyCode::P},         {"left", KeyCode::LEFT_ARROW}, {"right", KeyCode::RIGHT_ARROW},
        {"up", KeyCode::UP_ARROW}, {"down", KeyCode::DOWN_ARROW},
    };
    for (const auto& k : kKeys)
        if (name == k.name)
            return k.code;
    return std::nullopt;
}

// Dropping '\r' lets files with CRLF line ends parse like the others. A string of blanks alone
// gives an empty one.
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return std::string(s.substr(b, e - b));
}

// Cuts a comment: '#' at the start of the line or after a blank.
std::string stripComment(const std::string& line) {
    // A '#' inside a word stays: "shot#1.png" is kept whole, while "shot.png # first" becomes
    // "shot.png " with a trailing blank that the caller trims.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool parseNumber(const std::string& text, double& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = fromChars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

// A piece of a script line as an error message quotes it: a few dozen characters at most (cut
// where a UTF-8 character begins), so that a line of megabytes gives a message of one line.
constexpr size_t kShownBytes = 64;

std::string shown(const std::string& text) {
    if (text.size() <= kShownBytes)
        return text;
    // text[cut] is the first byte left out. If it continues a character, the cut moves back to
    // where that character begins: with a two-byte character at 63 and 64, 63 bytes are kept.
    size_t cut = kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

std::string argumentCount(size_t n) {
    return n == 1 ? "1 argument" : std::to_string(n) + " arguments";
}

}  // namespace

std::variant<std::vector<ScriptCommand>, ScriptError> parseScript(const std::string& text) {
    std::vector<ScriptCommand> commands;
    // Editors that save UTF-8 with a byte-order mark put it before the first command.
    const bool bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string whole = trim(raw);
        if (whole.empty() || whole[0] == '#')
            continue;
        const size_t verbEnd = whole.find_first_of(" \t");
        ScriptCommand cmd;
        cmd.line = lineNo;
        cmd.verb = whole.substr(0, verbEnd);
        const std::string rest =
            verbEnd == std::string::npos ? std::string() : trim(whole.substr(verbEnd));
        auto err = [&](std::string what) { return ScriptError{lineNo, std::move(what)}; };

        if (cmd.verb == "type") {
            // The typed text is taken as it stands, '#' included.
            if (rest.empty())
                return err("type needs the text to type");
            cmd.text = rest;
            commands.push_back(std::move(cmd));
            continue;
        }
        const std::string args = trim(stripComment(rest));
        const std::vector<std::string> w = words(args);
        auto expect = [&](size_t n) -> std::optional<ScriptError> {
            if (w.size() != n)
                return err(cmd.verb + " takes " + argumentCount(n) + ", got " +
                           std::to_string(w.size()));
            return std::nullopt;
        };

        if (cmd.verb == "frames" || cmd.verb == "seconds") {
            if (auto e = expect(1))
                return *e;
            double v = 0;
            if (!parseNumber(w[0], v) || v < 0)
                return err(cmd.verb + " needs a number of at least 0, got '" + shown(w[0]) + "'");
            if (cmd.verb == "frames" && v != std::floor(v))
                return err("frames needs a whole number, got '" + shown(w[0]) + "'");
            // A count of frames is written as one: "1e3" or "+5" is a typing mistake.
            if (cmd.verb == "frames" && w[0].find_first_not_of("0123456789") != std::string::npos)
                return err("frames needs a whole number in plain digits, got '" + shown(w[0]) +
                           "'");
            const double asFrames = cmd.verb == "frames" ? v : v * 60.0;
            if (asFrames > kMaxFrames)
                return err(cmd.verb + " " + shown(w[0]) + " is too long a run");
            cmd.number = v;
        } else if (cmd.verb == "down" || cmd.verb == "move" || cmd.verb == "up" ||
                   cmd.verb == "tap") {
            if (auto e = expect(2))
                return *e;
            double x = 0, y = 0;
            // Coordinates become floats: a value past the float range has no float to be.
            auto coordinate = [](const std::string& text, double& out) {
                return parseNumber(text, out) && std::fabs(out) <= FLT_MAX;
            };
            if (!coordinate(w[0], x))
                return err(cmd.verb + " needs a number for X, got '" + shown(w[0]) + "'");
            if (!coordinate(w[1], y))
                return err(cmd.verb + " needs a number for Y, got '" + shown(w[1]) + "'");
            cmd.x = static_cast<float>(x);
            cmd.y = static_cast<float>(y);
        } else if (cmd.verb == "back" || cmd.verb == "background" || cmd.verb == "foreground" ||
                   cmd.verb == "await") {
            if (auto e = expect(0))
                return *e;
        } else if (cmd.verb == "key") {
            if (auto e = expect(1))
                return *e;
            const std::optional<KeyCode> code = keyNamed(w[0]);
            if (!code)
                return err("key needs one of " + std::string(kKeyNames) + ", got '" + shown(w[0]) +
                           "'");
            cmd.number = double(int(*code));
        } else if (cmd.verb == "screenshot" || cmd.verb == "dump" || cmd.verb == "log") {
            if (args.empty())
                return err(cmd.verb + " needs a file name");
            cmd.text = args;
        } else {
            return err("unknown command '" + shown(cmd.verb) + "'");
        }
        commands.push_back(std::move(cmd));
    }
    return commands;
}

namespace {

// Replaces an existing file. Binary mode keeps each '\n' a single byte on every platform.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << text;
    // Output is buffered, so a full disk may show only when the buffer is written out; flushing
    // first lets the stream state below report it.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

// Runs the commands in order and stops at the first failure. What earlier commands did to the
// driver, and the files they wrote, remain.
std::variant<std::monostate, ScriptError> runScript(Driver& driver,
                                                    const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
        const std::string& v = c.verb;
        if (v == "frames") {
            // parseScript let through only whole numbers from 0 to kMaxFrames, so the cast loses
            // nothing.
            driver.frames(static_cast<int>(c.number));
        } else if (v == "seconds") {
            driver.seconds(c.number);
        } else if (v == "down") {
            driver.down(c.x, c.y);
        } else if (v == "move") {
            driver.move(c.x, c.y);
        } else if (v == "up") {
            driver.up(c.x, c.y);
        } else if (v == "tap") {
            driver.tap(c.x, c.y);
        } else if (v == "back") {
            driver.back();
        } else if (v == "key") {
            driver.key(KeyCode(int(c.number)));
        } else if (v == "type") {
            driver.type(c.text);
        } else if (v == "background") {
            driver.background();
        } else if (v == "foreground") {
            driver.foreground();
        } else if (v == "await") {
            driver.await();
        } else if (v == "screenshot") {
            if (!driver.screenshot(c.text))
                return ScriptError{c.line, "cannot write the screenshot " + shown(c.text)};
        } else if (v == "dump") {
            if (!writeText(c.text, driver.dumpJson()))
                return ScriptError{c.line, "cannot write " + shown(c.text)};
        } else if (v == "log") {
            if (!writeText(c.text, driver.logJsonLines()))
                return ScriptError{c.line, "cannot write " + shown(c.text)};
        } else {
            // parseScript refuses unknown verbs, so this answers for a command list built some
            // other way.
            return ScriptError{c.line, "unknown command '" + shown(v) + "'"};
        }
    }
    return std::monostate{};
}

}  // namespace engine
