#pragma once
// The credits screen: the support contact and the player's customer-support code. Any touch or
// the back key returns to the main menu.

#include "app/Screen.h"

// The support contact shown on the credits screen, one line of text. It is configuration: the
// build sets it (VARDELUNE_SUPPORT_CONTACT in CMake).
extern const char* const kSupportContact;

class InfoLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "InfoLayer"; }

    void goback();

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
};
