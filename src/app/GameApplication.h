#pragma once
// The application object: launch, background and foreground.

#include <array>
#include <string>

#include "engine/app/Application.h"

namespace engine {
class Scene;
}

// Builds the scene the application runs first; it stays at the bottom of the scene stack. The
// program hands it in (the game's splash, nav::title), so the application frame knows no screen.
using SceneFactory = engine::Scene* (*)();

// What the shell hands to the game before launch. The application does not act on these
// itself: the bridge reads the language code, the battle the stage to open at once.
struct ShellSettings {
    std::string language;      // the shell's language code, e.g. "ko" or "en"
    std::string stage;         // "M_L" to open that battle at launch, else empty
    std::string analyticsLog;  // where desktop analytics calls are written, else empty
};

class GameApplication final : public engine::Application {
public:
    explicit GameApplication(SceneFactory firstScene, ShellSettings settings = {});

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    const ShellSettings& shellSettings() const { return settings_; }
    // The desktop's choice: a battle running when the game goes to the background shows its
    // pause panel at once, so a window left unfocused never shows a frozen battle; the phone
    // (and the headless driver) open it on the way back.
    void setPauseBattleAtOnce(bool on) { pauseBattleAtOnce_ = on; }

    // Device class for a frame `width` pixels wide (the height plays no part).
    static int deviceClassForWidth(int width);
    // The resource directories in the order a bare file name is searched.
    static const std::array<const char*, 36>& searchDirectories();

private:
    SceneFactory firstScene_;
    ShellSettings settings_;
    bool pauseBattleAtOnce_ = false;
};
