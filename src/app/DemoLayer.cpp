/*
 * Builds a fixed screen of buttons and labels and reports what each finished touch or back key
 * hit. init() wires the handlers and places the nodes; onTouchEnded() counts the touch, tests the
 * buttons in turn and passes the outcome to show(), which keeps it for lastHit() and writes it on
 * the status line.
 */
#include "app/DemoLayer.h"

#include "app/AppGlobals.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "engine/event/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace {

constexpr const char* kFont = "NotoSansKR-Medium.otf";

}  // namespace

engine::Scene* DemoLayer::scene() {
    return screenScene<DemoLayer>();
}

bool DemoLayer::init() {
    if (!engine::Layer::init())
        return false;
    addEvents();
    Util2::setScaleNode(this);

    // Read once here, so a later change of the margins does not move nodes already placed.
    const float mx = float(g_nMargin_x), my = float(g_nMargin_y);
    UiSprite("Default.png", {0.f, 0.f}, {mx, my}, 0, this, 0, true);
    UiLabel("Factory demo", kFont, 40.f, engine::Color3B::WHITE, {0.5f, 0.5f},
            {480.f + mx, 590.f + my}, 0, this, 2, true);
    corner_ = UiSprite("mainBtn.png", {0.f, 0.f}, {120.f + mx, 120.f + my}, 0, this, 1, true);
    centre_ = UiSprite("replayBtn.png", {0.5f, 0.5f}, {720.f + mx, 200.f + my}, 0, this, 1, true);
    // Drawn at half scale: it still reacts on its whole picture.
    centre_->setScale(0.5f);
    hidden_ = UiSprite("nextBtn.png", {0.5f, 0.5f}, {480.f + mx, 440.f + my}, 0, this, 1, false);
    status_ = UiLabel("Touch a button", kFont, 28.f, engine::Color3B::YELLOW, {0.5f, 0.5f},
                      {480.f + mx, 235.f + my}, 0, this, 2, true);
    count_ = UiLabel("0", "font1.fnt", 0.f, {1.f, 1.f}, {940.f + mx, 620.f + my}, 0, this, 2, true);
    return true;
}

void DemoLayer::addEvents() {
    addScreenEvents(
        this, [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); },
        [](engine::Touch*, engine::Event*) {},
        [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); },
        [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); });
}

// Accepts a touch anywhere, since the hit test waits until the touch ends.
bool DemoLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void DemoLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // Misses count too, while the back key leaves the count alone.
    ++touches_;
    if (count_)
        count_->setString(std::to_string(touches_));
    // The first rule that matches wins, so a point inside both the corner and centre buttons
    // reports "corner".
    if (isTouchInsideCorner(corner_, touch))
        show("corner", "Corner rule: hit");
    else if (isTouchInsideCentre(centre_, touch))
        show("centre", "Centre rule: hit");
    // Both rules answer "hit" for a hidden button; the screen itself keeps it inert.
    else if (hidden_->isVisible() && isTouchInsideCentre(hidden_, touch))
        show("hidden", "Hidden button: hit");
    else
        show("miss", "Missed");
}

void DemoLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK)
        show("back", "Back key");
}

// The hit is recorded even when there is no status label to show the text.
void DemoLayer::show(const std::string& hit, const std::string& text) {
    lastHit_ = hit;
    if (status_)
        status_->setString(text);
}
