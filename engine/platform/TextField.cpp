#include "engine/platform/TextField.h"

#include "engine/platform/PlatformLog.h"
#include "engine/platform/Utf8.h"
#include "engine/render/Label.h"

namespace engine {

namespace {

TextField*& focusedField() {
    static TextField* field = nullptr;
    return field;
}

constexpr Color4B kPlaceholderColor{170, 170, 170, 255};

}  // namespace

size_t utf8Length(const std::string& s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        const size_t n = utf8SequenceLength(s, i);
        i += n ? n : 1;
    }
    return count;
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile,
                             float fontSize, Size box) {
    auto* field = new TextField();
    if (!field->init()) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    field->placeholder_ = placeholder;
    field->setContentSize(box);
    field->label_ = Label::createWithTTF(placeholder, fontFile, fontSize, box, TextHAlignment::LEFT,
                                         TextVAlignment::CENTER);
    if (field->label_) {
        field->label_->setAnchorPoint(Vec2(0.f, 0.f));
        field->label_->setPosition(0.f, 0.f);
        field->addChild(field->label_);
    }
    field->refresh();
    return field;
}

TextField::~TextField() {
    if (focusedField() == this)
        focusedField() = nullptr;
}

TextField* TextField::focused() {
    return focusedField();
}

void TextField::setString(const std::string& text) {
    text_ = text;
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setTextColor(Color4B color) {
    textColor_ = color;
    refresh();
}

void TextField::attachWithIME() {
    if (focusedField() == this)
        return;
    if (focusedField())
        focusedField()->detachWithIME();
    focusedField() = this;
    PlatformLog::record("textField", "attach", {text_});
}

void TextField::detachWithIME() {
    if (focusedField() != this)
        return;
    focusedField() = nullptr;
    PlatformLog::record("textField", "detach", {text_});
}

void TextField::insertText(const std::string& utf8) {
    size_t length = utf8Length(text_);
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        const size_t n = utf8SequenceLength(utf8, i, &cp);
        if (n == 0) {
            ++i;  // a stray byte is dropped, the rest of the text still counts
            continue;
        }
        // A single-line field takes no line breaks or other control characters.
        const bool control = cp < 0x20 || cp == 0x7F;
        if (!control) {
            if (maxLength_ > 0 && length >= static_cast<size_t>(maxLength_))
                break;
            text_.append(utf8, i, n);
            ++length;
        }
        i += n;
    }
    refresh();
}

void TextField::deleteBackward() {
    if (text_.empty())
        return;
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
        --end;
    text_.erase(end);
    refresh();
}

void TextField::onExit() {
    detachWithIME();
    Node::onExit();
}

void TextField::refresh() {
    if (!label_)
        return;
    const bool empty = text_.empty();
    label_->setString(empty ? placeholder_ : text_);
    label_->setTextColor(empty ? kPlaceholderColor : textColor_);
}

}  // namespace engine
