#pragma once
// The desktop player's own settings, which the phone build has no use for: the window's size
// and place, fullscreen, and a master volume over the game's music and effect volumes. They
// live in a file of their own beside the saves, so the save files keep their format:
//
//   # Vardelune's desktop settings ...
//   window = 960x640
//   position = 120,80          (or "centred")
//   fullscreen = off           (or "on")
//   volume = 100               (percent, 0 to 100)
//
// Keys the program does not know are skipped (a newer version may add some); anything else that
// does not read is damage, and a damaged file as a whole gives way to the defaults.

#include <iosfwd>
#include <optional>
#include <string>

struct DesktopSettings {
    struct Position {
        int x = 0, y = 0;
        bool operator==(const Position&) const = default;
    };
    int windowWidth = 960, windowHeight = 640;
    std::optional<Position> position;  // none: centred on the screen
    bool fullscreen = false;
    int volume = 100;

    bool operator==(const DesktopSettings&) const = default;
};

inline constexpr char kDesktopSettingsFile[] = "desktop-settings.ini";
inline constexpr int kMaxWindowSide = 16384;  // as for --window
inline constexpr int kMaxWindowCoordinate = 65535;

struct DesktopSettingsRead {
    DesktopSettings settings;  // the defaults when the text is damaged
    std::string problem;       // empty when it read; else "line N: what is wrong"
};
DesktopSettingsRead parseDesktopSettings(const std::string& text);
std::string formatDesktopSettings(const DesktopSettings& settings);

// The settings kept in `folder` (a missing file reads as the defaults, silently). A file that
// cannot be read or is damaged reads as the defaults too, with one line on `err`.
DesktopSettings loadDesktopSettings(const std::string& folder, std::ostream& err);
// Replaces the file atomically: it holds the old settings or the new ones, never a mix. A
// failure is one line on `err` (the game goes on; only the settings are not remembered).
bool saveDesktopSettings(const std::string& folder, const DesktopSettings& settings,
                         std::ostream& err);
