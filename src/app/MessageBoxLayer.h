#pragma once
// The game's own message box, drawn in its window in the art of the options' reset question:
// the panel with the text (and a ribbon with the title, when there is one), and OK, or YES and
// NO. Like that question it has no veil over the screen: a software renderer would spend
// as much on blending one each frame as on the whole title screen under it. It lives in the
// director's overlay, above whatever screen runs, so the game goes on stepping and drawing under it
// while it holds every touch and key: Enter is OK or YES, Escape (the back key) closes it or
// answers NO, a click on a button answers. A key counts only when it went down while the box was
// open, so the Enter that made the box does not close it as it comes up.
//
// makeGameDialogBackend() shows the boxes the game asks for one at a time, in order; the window
// and the browser install it.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"

namespace engine {
class DialogBackend;
class Event;
class Label;
class Sprite;
class Touch;
enum class KeyCode : int;
}  // namespace engine

class MessageBoxLayer final : public engine::Layer {
public:
    // `question`: YES and NO, else OK. `answered` hears the answer (true for OK and YES) once,
    // after the box has left the overlay.
    static MessageBoxLayer* create(const std::string& text, const std::string& title, bool question,
                                   std::function<void(bool)> answered);
    const char* className() const override { return "MessageBoxLayer"; }

    // Closes the box with this answer, as its buttons and keys do.
    void answer(bool yes);
    // The box's text as shown, its buttons (null where it has none), for tests.
    engine::Label* textLabel() const { return text_; }
    engine::Sprite* panel() const { return panel_; }
    engine::Sprite* okButton() const { return ok_; }
    engine::Sprite* yesButton() const { return yes_; }
    engine::Sprite* noButton() const { return no_; }
    // Font size the text was fitted at.
    float textSize() const { return textSize_; }

private:
    // The pictures, the texts and the listeners of a box made by create().
    void build(const std::string& text, const std::string& title, bool question,
               std::function<void(bool)> answered);
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onKeyPressed(engine::KeyCode key, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    engine::Sprite* buttonAt(engine::Touch* touch) const;
    void showPressed(engine::Sprite* button);
    void fitText(const std::string& text, bool titled);

    engine::Sprite* panel_ = nullptr;
    engine::Label* text_ = nullptr;
    engine::Sprite* ok_ = nullptr;
    engine::Sprite* yes_ = nullptr;
    engine::Sprite* no_ = nullptr;
    engine::Sprite* pressed_ = nullptr;  // the button the finger went down on
    float textSize_ = 0.f;
    bool enterDown_ = false, backDown_ = false;
    bool answered_ = false;
    std::function<void(bool)> onAnswer_;
};

std::unique_ptr<engine::DialogBackend> makeGameDialogBackend();
