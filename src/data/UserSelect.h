#pragma once
// The name entry of a new player: a text field for the name and a start button. Accepting a
// name creates the new player's save files and opens a fresh title screen.

#include <string>

#include "app/Screen.h"
#include "engine/event/Touch.h"

namespace engine {
class Sprite;
class TextField;
}  // namespace engine

class Title_Image;

class UserSelect : public engine::Layer, public TouchTargets {
public:
    static constexpr int kMaxNameLength = 18;

    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "UserSelect"; }

    // Builds the text field; `title` is the title screen that opened the name entry.
    void newName(Title_Image* title);
    // Accepts the typed name: refuses an empty one, else creates the player.
    void inputOK();

    engine::TextField* textField() const { return textField_; }
    engine::Sprite* startButton() const { return startButton_; }

    // ---- the new player's files, each overwritten whole; false when the save failed ----
    static bool makeUserFile(const std::string& name);
    static bool makeSoldierFile();
    static bool makeCompleteData();
    static bool makeBossCoinFile();
    static bool makeItemFile();
    static bool makeOptionFile();
    // All of them as one save group (OPTION.plist only when missing, so settings survive a
    // reset), with the name cut to kMaxNameLength characters. On a failed save no file
    // changed, so the next start asks for the name once more. A player whose USER.plist
    // could not be read keeps the soldiers, progress, boss rewards and items still readable.
    static bool makeNewPlayer(const std::string& name);

private:
    void addEvents();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    bool isTouchInside2(engine::Node* button, engine::Touch* touch) const;
    std::vector<TouchTarget> touchTargets() const override;

    engine::Sprite* startButton_ = nullptr;
    engine::TextField* textField_ = nullptr;
};
