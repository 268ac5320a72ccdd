#include "app/MessageBoxLayer.h"

#include <deque>

#include "app/UiFactory.h"
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/platform/Dialogs.h"
#include "engine/render/Label.h"
#include "engine/render/LabelFit.h"
#include "engine/render/Sprite.h"

namespace {

constexpr char kFont[] = "NotoSansKR-Medium.otf";

// The layout on the canvas (origin bottom-left). The panel picture is 680x420 with room for the
// ribbon above its frame; its cream face runs from x 152 to 802 and y 132 to 494, centred on
// x 477 (its shadow falls to the right).
constexpr float kPanelX = 140, kPanelY = 110;
constexpr float kFaceCentreX = 477;
constexpr float kFaceTop = 494;
constexpr float kRibbonCentreY = 500;
constexpr engine::Size kTitleBox{380, 44};  // inside the ribbon
constexpr float kButtonY = 187;             // centre of the buttons
constexpr float kButtonApart = 110;         // YES and NO either side of the centre
constexpr float kButtonTop = kButtonY + 35;
constexpr float kTextWidth = 590;
constexpr float kTextGap = 16;  // between the text and what is above and below it
// The text's size, and how far it may shrink to fit a long message.
constexpr float kTextSizes[] = {26, 24, 22, 20, 18, 16};

constexpr engine::Color3B kTextColour{0x4a, 0x2a, 0x10};  // the reset question's brown
constexpr engine::Color3B kTitleColour{0xff, 0xf0, 0xb0};
constexpr engine::Color3B kPressedTint{190, 190, 190};

bool hit(const engine::Sprite* button, engine::Vec2 p) {
    return button && button->getBoundingBox().containsPoint(p);
}

}  // namespace

MessageBoxLayer* MessageBoxLayer::create(const std::string& text, const std::string& title,
                                         bool question, std::function<void(bool)> answered) {
    MessageBoxLayer* box = engine::makeAutoreleased<MessageBoxLayer>();
    if (box)
        box->build(text, title, question, std::move(answered));
    return box;
}

void MessageBoxLayer::build(const std::string& text, const std::string& title, bool question,
                            std::function<void(bool)> answered) {
    setName("messageBox");
    onAnswer_ = std::move(answered);
    panel_ = UiSprite("option_msgbox-hd.png", {0.f, 0.f}, {kPanelX, kPanelY}, 0, this, 1, true);
    const bool titled = !title.empty();
    if (titled) {
        UiSprite("option_msgbox_ribbon-hd.png", {0.5f, 0.5f}, {kFaceCentreX, kRibbonCentreY}, 0,
                 this, 2, true);
        engine::Label* label = UiLabel(title, kFont, 30.f, kTitleColour, {0.5f, 0.5f},
                                       {kFaceCentreX, kRibbonCentreY}, 0, this, 3, true);
        engine::setFittedString(label, title, kTitleBox);
        label->setName("messageBoxTitle");
    }
    fitText(text, titled);
    if (question) {
        yes_ = UiSprite("option_alert_yes-hd.png", {0.5f, 0.5f},
                        {kFaceCentreX - kButtonApart, kButtonY}, 0, this, 2, true);
        no_ = UiSprite("option_alert_no-hd.png", {0.5f, 0.5f},
                       {kFaceCentreX + kButtonApart, kButtonY}, 0, this, 2, true);
        yes_->setName("messageBoxYes");
        no_->setName("messageBoxNo");
    } else {
        ok_ = UiSprite("option_alert_ok-hd.png", {0.5f, 0.5f}, {kFaceCentreX, kButtonY}, 0, this, 2,
                       true);
        ok_->setName("messageBoxOk");
    }

    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Every touch is the box's: nothing under it can be pressed while it is open.
    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onTouchMoved(t); };
    touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onTouchEnded(t); };
    touch->onTouchCancelled = [this](engine::Touch*, engine::Event*) { showPressed(nullptr); };
    events->addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode k, engine::Event* e) { onKeyPressed(k, e); };
    keys->onKeyReleased = [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); };
    events->addEventListenerWithSceneGraphPriority(keys, this);
}

// The text wrapped to the face's width, at the largest size at which it fits between the
// title (or the face's top) and the buttons, centred in that room.
void MessageBoxLayer::fitText(const std::string& text, bool titled) {
    const float top = (titled ? kRibbonCentreY - 30 : kFaceTop) - kTextGap;
    const float bottom = kButtonTop + kTextGap;
    const float room = top - bottom;
    for (const float size : kTextSizes) {
        if (text_)
            text_->removeFromParent();
        text_ = UiLabel(text, kFont, size, {kTextWidth, 0.f}, engine::TextHAlignment::CENTER,
                        kTextColour, {0.5f, 0.5f}, {kFaceCentreX, (top + bottom) / 2}, 0, this, 2,
                        true);
        textSize_ = size;
        if (text_->getLaidOutSize().height <= room)
            break;
    }
    text_->setName("messageBoxText");
}

engine::Sprite* MessageBoxLayer::buttonAt(engine::Touch* touch) const {
    const engine::Vec2 p = touch->getLocation();
    for (engine::Sprite* button : {ok_, yes_, no_})
        if (hit(button, p))
            return button;
    return nullptr;
}

void MessageBoxLayer::showPressed(engine::Sprite* button) {
    for (engine::Sprite* b : {ok_, yes_, no_})
        if (b)
            b->setColor(b == button ? kPressedTint : engine::Color3B::WHITE);
}

bool MessageBoxLayer::onTouchBegan(engine::Touch* touch) {
    pressed_ = buttonAt(touch);
    showPressed(pressed_);
    return true;
}

void MessageBoxLayer::onTouchMoved(engine::Touch* touch) {
    showPressed(buttonAt(touch) == pressed_ ? pressed_ : nullptr);
}

void MessageBoxLayer::onTouchEnded(engine::Touch* touch) {
    engine::Sprite* button = buttonAt(touch);
    showPressed(nullptr);
    if (!button || button != pressed_)
        return;
    answer(button != no_);
}

void MessageBoxLayer::onKeyPressed(engine::KeyCode key, engine::Event* event) {
    event->stopPropagation();
    if (key == engine::KeyCode::ENTER)
        enterDown_ = true;
    else if (key == engine::KeyCode::BACK)
        backDown_ = true;
}

void MessageBoxLayer::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    event->stopPropagation();
    if (key == engine::KeyCode::ENTER && enterDown_)
        answer(true);
    else if (key == engine::KeyCode::BACK && backDown_)
        answer(false);
}

void MessageBoxLayer::answer(bool yes) {
    if (answered_)
        return;
    answered_ = true;
    engine::RefPtr<MessageBoxLayer> keep(this);
    removeFromParent();
    if (auto callback = std::move(onAnswer_))
        callback(yes);
}

namespace {

// One box at a time, in the order they were asked for.
class GameDialogBackend final : public engine::DialogBackend {
public:
    ~GameDialogBackend() override {
        if (shown_) {
            // Nobody is left to hear the answer.
            shown_->removeFromParent();
        }
    }

    void message(const std::string& text, const std::string& title) override {
        waiting_.push_back({text, title, false, {}});
        showNext();
    }
    void ask(const std::string& text, const std::string& title,
             std::function<void(bool)> answered) override {
        waiting_.push_back({text, title, true, std::move(answered)});
        showNext();
    }
    bool isOpen() const override { return shown_ && shown_->getParent(); }

private:
    struct Request {
        std::string text, title;
        bool question;
        std::function<void(bool)> answered;
    };

    void showNext() {
        if (isOpen())
            return;
        // A box the director let go of (a reset) is gone with its answer.
        shown_.reset();
        if (waiting_.empty())
            return;
        Request next = std::move(waiting_.front());
        waiting_.pop_front();
        MessageBoxLayer* box =
            MessageBoxLayer::create(next.text, next.title, next.question,
                                    [this, answered = std::move(next.answered)](bool yes) {
                                        shown_.reset();
                                        if (answered)
                                            answered(yes);
                                        showNext();
                                    });
        if (!box)
            return;
        shown_ = box;
        engine::Director* director = engine::Director::getInstance();
        director->getOverlay()->addChild(box);
        // A finger already down on the screen (the window's one pointer) is taken from it: its
        // release must not press what lies under the box.
        director->getEventDispatcher()->dispatchTouchCancelled(0);
    }

    std::deque<Request> waiting_;
    engine::RefPtr<MessageBoxLayer> shown_;
};

}  // namespace

std::unique_ptr<engine::DialogBackend> makeGameDialogBackend() {
    return std::make_unique<GameDialogBackend>();
}
