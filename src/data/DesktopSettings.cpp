/*
 * Reads and writes the desktop settings as KEY = VALUE lines. loadDesktopSettings fetches the
 * bytes, and parseDesktopSettings hands each line's value to take; the first line that fails
 * discards everything taken so far. A key that is absent keeps its default, and a repeated key
 * keeps its last value. formatDesktopSettings must write only what take accepts, since the next
 * load reads it back.
 */
#include "data/DesktopSettings.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ostream>
#include <sstream>

#include "data/FileOps.h"

namespace {

// Far larger than any settings file; a bigger one is not ours.
constexpr std::size_t kMaxFileSize = 64 * 1024;

// The '\r' is in the set so that lines ending in CR LF read like the others; getline has already
// removed the '\n'.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool readInt(const std::string& s, int lo, int hi, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end && out >= lo && out <= hi;
}

// "A<sep>B" as two whole numbers.
bool readPair(const std::string& s, char sep, int lo, int hi, int& a, int& b) {
    // For "960x640" the separator is at 3, which leaves "960" and "640"; blanks around either
    // number are allowed.
    const size_t at = s.find(sep);
    return at != std::string::npos && readInt(trim(s.substr(0, at)), lo, hi, a) &&
           readInt(trim(s.substr(at + 1)), lo, hi, b);
}

// Takes one known key's value; answers what is wrong with it, empty when it was taken.
std::string take(DesktopSettings& s, const std::string& key, const std::string& value) {
    if (key == "window") {
        return readPair(value, 'x', 1, kMaxWindowSide, s.windowWidth, s.windowHeight)
                   ? ""
                   : "window needs WxH";
    }
    if (key == "position") {
        if (value == "centred" || value == "centered") {
            s.position.reset();
            return "";
        }
        // Read into a local first, so that s.position is set only when both numbers are good.
        DesktopSettings::Position p;
        if (!readPair(value, ',', -kMaxWindowCoordinate, kMaxWindowCoordinate, p.x, p.y))
            return "position needs X,Y or centred";
        s.position = p;
        return "";
    }
    if (key == "fullscreen") {
        if (value != "on" && value != "off")
            return "fullscreen needs on or off";
        s.fullscreen = value == "on";
        return "";
    }
    if (key == "volume")
        return readInt(value, 0, 100, s.volume) ? "" : "volume needs 0 to 100";
    return "";  // a key of a newer version
}

}  // namespace

DesktopSettingsRead parseDesktopSettings(const std::string& text) {
    DesktopSettingsRead read;
    if (text.find('\0') != std::string::npos) {
        read.problem = "not a text file";
        return read;
    }
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // Splits at the first '=', so any later one belongs to the value.
        const size_t eq = line.find('=');
        std::string wrong;
        if (eq == std::string::npos || trim(line.substr(0, eq)).empty())
            wrong = "not KEY = VALUE";
        else
            wrong = take(read.settings, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
        if (!wrong.empty()) {
            // Needed even for the failing line itself: "volume = 150" has already put 150 into the
            // settings by the time readInt refuses it.
            read.settings = {};
            read.problem = "line " + std::to_string(number) + ": " + wrong;
            return read;
        }
    }
    return read;
}

std::string formatDesktopSettings(const DesktopSettings& s) {
    std::ostringstream out;
    out << "# Vardelune's desktop settings: the window, fullscreen and the master volume.\n"
           "# The game writes this file when it closes; a damaged one gives way to the defaults.\n"
        << "window = " << s.windowWidth << "x" << s.windowHeight << "\n"
        << "position = ";
    if (s.position)
        out << s.position->x << "," << s.position->y << "\n";
    else
        out << "centred\n";
    out << "fullscreen = " << (s.fullscreen ? "on" : "off") << "\n"
        << "volume = " << s.volume << "\n";
    return out.str();
}

namespace {

std::string pathIn(const std::string& folder) {
    if (folder.empty())
        return kDesktopSettingsFile;
    // Adds a '/' only when the folder does not end in one; an empty folder means the current
    // directory.
    return folder + (folder.back() == '/' ? "" : "/") + kDesktopSettingsFile;
}

}  // namespace

DesktopSettings loadDesktopSettings(const std::string& folder, std::ostream& err) {
    const std::string path = pathIn(folder);
    std::string bytes;
    const ReadResult result = readRegularFile(path, kMaxFileSize, bytes);
    std::string problem;
    switch (result) {
        case ReadResult::Ok: {
            DesktopSettingsRead read = parseDesktopSettings(bytes);
            if (read.problem.empty())
                return read.settings;
            problem = read.problem;
            break;
        }
        case ReadResult::Missing:
            return {};
        case ReadResult::NotRegular:
            problem = "not a regular file";
            break;
        case ReadResult::TooLarge:
            problem = "larger than a settings file can be";
            break;
        case ReadResult::Failed:
            // readRegularFile puts errno back after closing the file, so this still names the read
            // or open that failed.
            problem = std::strerror(errno);
            break;
    }
    err << "vardelune: " << path << ": " << problem << "; using the default desktop settings\n";
    return {};
}

bool saveDesktopSettings(const std::string& folder, const DesktopSettings& settings,
                         std::ostream& err) {
    const std::string path = pathIn(folder);
    if (writeFileAtomically(path, formatDesktopSettings(settings)))
        return true;
    err << "vardelune: cannot save " << path << ": " << std::strerror(errno)
        << "; the desktop settings are not remembered\n";
    return false;
}
