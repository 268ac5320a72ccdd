#pragma once
// The options screen: the music and sound switches, kept in OPTION.plist, and the reset that
// deletes the player's files (never OPTION.plist) and opens the title screen, which then asks
// for a new name. The reset asks first; the back key closes that question if it is open.

#include "app/Screen.h"
#include "data/SaveNotice.h"

namespace engine {
class Sprite;
}  // namespace engine

// Shown when the reset could not delete the player's files; nothing was deleted then.
inline constexpr char kResetFailed[] =
    "The game could not be reset. Please check the storage and try again.";

class OptionLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "OptionLayer"; }

    // Builds the switch pairs, the reset button and the hidden reset question.
    void createBtn();
    void soundSetOn();
    void soundSetOff();
    void musicSetOn();
    void musicSetOff();
    // Deletes the player's save files and opens the title screen.
    void resetOkPress();
    void goBack();

    bool isAlertShown() const;

private:
    friend struct OptionLayerProbe;
    struct Pair {
        engine::Sprite* on = nullptr;
        engine::Sprite* off = nullptr;
    };
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void playEffect(const char* name) const;
    static void showValue(const Pair& pair, bool on);
    void showAlert(bool shown);
    // Sets OPTION.plist field `sound` or `music` to `on`; false when it held that already or
    // the save failed (told once).
    bool storeFlag(bool sound, bool on);
    void closeAlert();

    engine::Sprite* mainButton_ = nullptr;
    Pair music_;
    Pair sound_;
    engine::Sprite* resetButton_ = nullptr;
    engine::Sprite* alert_ = nullptr;
    engine::Sprite* alertYes_ = nullptr;
    engine::Sprite* alertNo_ = nullptr;
    bool musicOn_ = false, soundOn_ = false, vibrationOn_ = false;
    SaveFailureNotice saveNotice_;
};
