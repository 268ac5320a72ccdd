#pragma once
// A single-line text field. Its limit counts characters (UTF-8 code points), not bytes, so an
// 18-syllable Korean name fits in a limit of 18. The focused field receives typed text from the
// backend (SDL text input) or the test driver. Focus changes are recorded as "textField".

#include <string>

#include "engine/core/Node.h"

namespace engine {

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

    void onExit() override;

private:
    TextField() = default;
    void refresh();
    std::string text_, placeholder_;
    int maxLength_ = 0;  // 0 = no limit
    Color4B textColor_{255, 255, 255, 255};
    Label* label_ = nullptr;
};

// Number of UTF-8 code points in `s` (invalid bytes count as one each).
size_t utf8Length(const std::string& s);

}  // namespace engine
