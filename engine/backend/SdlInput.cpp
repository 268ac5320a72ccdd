#include "engine/backend/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/TextField.h"

namespace engine {

namespace {

EventDispatcher* events() {
    return Director::getInstance()->getEventDispatcher();
}

// The field that takes the typing: none while a message box holds the keys.
TextField* typingField() {
    return isMessageBoxOpen() ? nullptr : TextField::focused();
}

KeyCode desktopKeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_p:
            return KeyCode::P;
        case SDLK_LEFT:
            return KeyCode::LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::RIGHT_ARROW;
        case SDLK_UP:
            return KeyCode::UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::DOWN_ARROW;
        default:
            return KeyCode::OTHER;
    }
}

}  // namespace

KeyCode toKeyCode(SDL_Keycode key, GameKeys keys) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::BACK;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::ENTER;
        case SDLK_SPACE:
            return KeyCode::SPACE;
        default:
            // Keys shared by both hosts are matched above; the rest depend on the host, so SDLK_p
            // gives P on Desktop but OTHER on Phone.
            return keys == GameKeys::Desktop ? desktopKeyCode(key) : KeyCode::OTHER;
    }
}

KeyCode wheelToArrow(const SDL_MouseWheelEvent& wheel) {
    const int flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    const int down = -wheel.y * flip, right = wheel.x * flip;
    if (down != 0)
        return down > 0 ? KeyCode::DOWN_ARROW : KeyCode::UP_ARROW;
    if (right != 0)
        return right > 0 ? KeyCode::RIGHT_ARROW : KeyCode::LEFT_ARROW;
    return KeyCode::NONE;
}

int volumeDirection(SDL_Keycode key) {
    switch (key) {
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return -1;
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return 1;
        default:
            return 0;
    }
}

float steppedVolume(float master, int direction) {
    constexpr float kStep = 0.1f;
    const float tenths = std::round(master / kStep) + float(direction);
    return std::clamp(tenths * kStep, 0.f, 1.f);
}

void dispatchKeyDown(const SDL_KeyboardEvent& e, GameKeys keys) {
    const SDL_Keycode key = e.keysym.sym;
    if (TextField* field = typingField()) {
        if (key == SDLK_BACKSPACE) {
            field->deleteBackward();
            return;
        }
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            if (!e.repeat)
                field->pressReturn();
            return;
        }
    }
    if (!e.repeat)
        events()->dispatchKeyPressed(toKeyCode(key, keys));
}

void dispatchKeyUp(const SDL_KeyboardEvent& e, GameKeys keys) {
    events()->dispatchKeyReleased(toKeyCode(e.keysym.sym, keys));
}

void dispatchTextInput(const SDL_TextInputEvent& e) {
    if (TextField* field = typingField())
        field->insertText(e.text);
}

bool syncTextInput() {
    const bool wanted = typingField() != nullptr;
    if (wanted == (SDL_IsTextInputActive() == SDL_TRUE))
        return false;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    return true;
}

void SingleTouch::begin(Vec2 viewPoint) {
    if (down_)
        return;
    down_ = true;
    events()->dispatchTouchBegan(0, viewPoint);
}

void SingleTouch::move(Vec2 viewPoint) {
    if (down_)
        events()->dispatchTouchMoved(0, viewPoint);
}

void SingleTouch::end(Vec2 viewPoint) {
    if (!down_)
        return;
    // Cleared before the listeners run, so a cancel() they cause finds no touch and cannot finish
    // it twice.
    down_ = false;
    events()->dispatchTouchEnded(0, viewPoint);
}

void SingleTouch::cancel() {
    if (!down_)
        return;
    down_ = false;
    events()->dispatchTouchCancelled(0);
}

}  // namespace engine
