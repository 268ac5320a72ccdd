#pragma once
// A single-line text field. Its limit counts characters (UTF-8 code points), not bytes, so an
// 18-syllable Korean name fits in a limit of 18. The focused field receives typed text from the
// backend (SDL text input) or the test driver. Focus changes are recorded as "textField".
// The text stays on one line inside the box, a margin from its edges: it shrinks as it grows
// and, past the smallest readable size, loses its first characters behind an ellipsis. A caret
// after the text shows where typing goes while the field has the focus.

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class DrawNode;
class Label;

class TextField : public Node {
public:
    static TextField* create(const std::string& placeholder, const std::string& fontFile,
                             float fontSize, Size box);
    ~TextField() override;
    const char* typeName() const override { return "TextField"; }

    void setMaxLength(int characters) { maxLength_ = characters; }
    int getMaxLength() const { return maxLength_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& text);
    void setTextColor(Color4B color);

    void attachWithIME();  // takes focus (shows the keyboard on a phone)
    void detachWithIME();
    bool isFocused() const { return focused() == this; }
    static TextField* focused();

    // Appends as many whole characters of `utf8` as the limit allows; invalid UTF-8 is dropped.
    void insertText(const std::string& utf8);
    void deleteBackward();  // removes the last character
    // The keyboard's return key ("done"): the field keeps the focus and runs the action, as a
    // phone's keyboard hands its return key to the screen.
    void setReturnAction(std::function<void()> action) { returnAction_ = std::move(action); }
    void pressReturn();

    // Space between the box's edges and the text.
    static constexpr float kMargin = 12.f;
    // The caret (a thin bar after the text), shown while the field has the focus.
    DrawNode* getCaret() const { return caret_; }
    Label* getLabel() const { return label_; }

    void onExit() override;

private:
    TextField() = default;
    void refresh();
    void placeCaret();
    std::string text_, placeholder_;
    int maxLength_ = 0;  // 0 = no limit
    float fontSize_ = 12.f;
    Color4B textColor_{255, 255, 255, 255};
    Label* label_ = nullptr;     // child
    DrawNode* caret_ = nullptr;  // child
    std::function<void()> returnAction_;
};

// Number of UTF-8 code points in `s` (invalid bytes count as one each).
size_t utf8Length(const std::string& s);

}  // namespace engine
