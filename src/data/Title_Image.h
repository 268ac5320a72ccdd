#pragma once
// The animated title screen. One second after it is built it checks the save files: with a
// player it starts the intro (music, blinking prompt, flying title text, running soldiers) and
// waits for a touch that opens the main menu, or the guide right after a new player was made;
// without one it opens the name entry.

#include <string>

#include "app/Screen.h"
#include "engine/event/Touch.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// True once the player's identity was sent to analytics in this run.
extern bool g_bSendNationFlurry;

class Title_Image : public engine::Layer {
public:
    static constexpr float kCheckDelay = 1.0f;
    static constexpr int kSoldiers = 3;

    // newPlayer: the title built after a name was accepted; its first touch opens the guide.
    static engine::Scene* scene(bool newPlayer = false);
    bool init() override;
    void onEnter() override;
    void onExit() override;
    const char* className() const override { return "Title_Image"; }

    void setNewPlayer(bool on) { newPlayer_ = on; }
    bool isNewPlayer() const { return newPlayer_; }

    // The start-up check of the save files, then the touch-to-start phase or the name entry.
    void userCheck();
    void createUserNameInput();

    // For the tests and the scene dump.
    int frameCount() const { return frameCount_; }
    float titleVelocityY() const { return velocityY_; }
    engine::Sprite* titleText1() const { return titleText1_; }
    engine::Sprite* titleText2() const { return titleText2_; }
    engine::Sprite* touchToStart() const { return touchToStart_; }
    engine::Sprite* soldier(int index) const { return soldiers_[index]; }

private:
    void addEvents();
    void touchToStartPhase(bool withMusic = true);
    // What the player was told about a save folder that cannot be read, kept on the title.
    void showSaveNotice(const std::string& text);
    void intro(float dt);
    // Puts the prompt, the title texts and the soldiers back where the screen starts them.
    void placeAtStart();
    // The title shown again (its cover popped): the animations run from the start.
    void restartIntro();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    engine::Sprite* touchToStart_ = nullptr;
    engine::Sprite* titleText1_ = nullptr;
    engine::Sprite* titleText2_ = nullptr;
    engine::Sprite* soldiers_[kSoldiers] = {};

    int frameCount_ = 0;
    float velocityX_ = 4.6f;
    float velocityY_ = 10.3f;
    bool newPlayer_ = false;
    bool shownBefore_ = false;
    bool phaseStarted_ = false;                 // the touch-to-start phase was reached
    engine::Scene* userSelectScene_ = nullptr;  // the name entry this screen opened
    engine::Label* saveNotice_ = nullptr;
    bool music_ = false, sound_ = false, vibration_ = false;
};
