#pragma once
// SDL's input events as the engine takes them, shared by the desktop window loop and the
// browser's: key codes, typing into the focused text field, SDL's text input following the
// field's focus, and touch 0 driven by one pointer at a time.

#include <SDL_keycode.h>

#include "engine/core/Types.h"
#include "engine/event/Touch.h"

struct SDL_KeyboardEvent;
struct SDL_MouseWheelEvent;
struct SDL_TextInputEvent;

namespace engine {

// Which keys reach the game as themselves; every other key arrives as KeyCode::OTHER. A phone
// has the back key and its keyboard's return and space; the desktop adds fullscreen, pause
// and the arrows.
enum class GameKeys { Phone, Desktop };

KeyCode toKeyCode(SDL_Keycode key, GameKeys keys);

// A notch of the mouse wheel as the arrow key that screens turning pages listen to: up or left
// is the previous page, down or right the next ("natural" scrolling turned back); NONE when the
// wheel moved less than a notch.
KeyCode wheelToArrow(const SDL_MouseWheelEvent& wheel);

// The master volume keys: -1 for - (also on the keypad), +1 for + or = (its unshifted key on
// most layouts), 0 for any other key.
int volumeDirection(SDL_Keycode key);
// The master volume one step (a tenth) down or up from `master`, on whole tenths, so that ten
// presses always reach silence or full volume.
float steppedVolume(float master, int direction);

// A key went down that the host does not keep for itself: Backspace and Return go to the
// focused text field (the field keeps the focus; its screen decides what return does), any
// other key to the game, once (repeats are dropped). While a message box is open every key
// goes to the game, where the box takes it, and typed text goes nowhere.
void dispatchKeyDown(const SDL_KeyboardEvent& key, GameKeys keys);
// A key went up that the host does not keep for itself.
void dispatchKeyUp(const SDL_KeyboardEvent& key, GameKeys keys);
// Typed text goes to the focused text field, if any.
void dispatchTextInput(const SDL_TextInputEvent& text);

// Starts SDL's text input while a text field has the focus (and no message box is open) and
// stops it after; answers true when it changed.
bool syncTextInput();

// Touch 0 of the engine, driven by one pointer at a time (the mouse, or one finger): a second
// pointer is no touch while the first is down. Points are view points in design units.
class SingleTouch {
public:
    bool down() const { return down_; }
    // Each does nothing when the touch is not in the state it needs (up to begin, down else).
    void begin(Vec2 viewPoint);
    void move(Vec2 viewPoint);
    void end(Vec2 viewPoint);
    // The touch's listeners hear that it was cancelled (the app went to the background).
    void cancel();

private:
    bool down_ = false;
};

}  // namespace engine
