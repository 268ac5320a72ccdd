#pragma once
// The picture guide: seven pages turned with the previous and next buttons, each page sliding
// in over 0.3 s. Opened from the main menu it returns there; a new player's guide leads on to
// the campaign map.

#include <string>

#include "app/Screen.h"

namespace engine {
class Sprite;
}  // namespace engine

class GuideLayer : public engine::Layer {
public:
    static constexpr int kPages = 7;
    static constexpr float kSlideSeconds = 0.3f;

    // firstRun: the guide a new player lands on after the name entry.
    static engine::Scene* scene(bool firstRun = false);
    bool init() override;
    void onExit() override;
    const char* className() const override { return "GuideLayer"; }

    // direction "next" or "prev".
    void newMap(const std::string& direction);
    void makeNewMap(int page, const std::string& direction);
    void slideLeft();
    void slideRight();
    void mapSetComplete();
    void goBack();

    int page() const { return page_; }
    bool isFirstRun() const { return firstRun_; }

private:
    friend struct GuideLayerProbe;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void playEffect(const char* name) const;
    // The page sprite shown and the one sliding in, by the parity of the change counter.
    engine::Sprite*& incoming();
    engine::Sprite*& outgoing();
    void slide(float outgoingX);
    // Both page buttons, except previous on page 1 and next on the last page.
    void showPageButtons();

    int page_ = 1;
    int changes_ = 0;
    engine::Sprite* pages_[2] = {};
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* prevButton_ = nullptr;
    engine::Sprite* nextButton_ = nullptr;
    bool firstRun_ = false;
    bool music_ = false, sound_ = false, vibration_ = false;
};
