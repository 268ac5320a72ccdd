#pragma once
// What the item shop and the upgrade shop share as screens: the box that tells the player the
// balance does not cover a price, the buttons' sound and the way back to the shop hub.

#include <string>

#include "app/Screen.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace shop {

// Shows or hides a node the screen may not have built.
void show(engine::Node* node, bool shown);

// The system sound of a shop button, played only while the sound option is on.
void playEffect(bool soundOn, const std::string& name);

// The short-balance message: a picture and its OK button, both hidden until shown. While it is
// shown, OK and the back key are all the shop answers.
struct NoMoneyBox {
    engine::Sprite* box = nullptr;
    engine::Sprite* ok = nullptr;

    bool shown() const;
    void show(bool shown) const;
    // OK pressed: its sound, then the box closes.
    void pressOk(bool soundOn) const;
    TouchTarget okTarget() const;
};

// The shop's back button: its sound, then a newly built shop hub. The splash stays at the
// bottom of the scene stack: the last scene is never popped.
void goBackToShopHub(bool soundOn);

}  // namespace shop
