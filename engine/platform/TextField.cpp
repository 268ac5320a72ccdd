#include "engine/platform/TextField.h"

#include <algorithm>

#include "engine/platform/PlatformLog.h"
#include "engine/platform/Utf8.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/LabelFit.h"

namespace engine {

namespace {

TextField*& focusedField() {
    static TextField* field = nullptr;
    return field;
}

constexpr Color4B kPlaceholderColor{170, 170, 170, 255};
// Room kept after the text for the caret, and the caret's width.
constexpr float kCaretRoom = 6.f;
constexpr float kCaretWidth = 2.5f;
// Below this the text is too small to read; longer text loses its start instead.
constexpr float kSmallestScale = 0.5f;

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
    field->fontSize_ = fontSize;
    field->setContentSize(box);
    // One line with no box of its own: the field fits it into its box (see refresh()).
    field->label_ = Label::createWithTTF(placeholder, fontFile, fontSize);
    if (field->label_) {
        field->label_->setAnchorPoint(Vec2(0.f, 0.5f));
        field->label_->setPosition(kMargin, box.height / 2.f);
        field->addChild(field->label_);
    }
    field->caret_ = DrawNode::create();
    field->caret_->setVisible(false);
    field->addChild(field->caret_);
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
    placeCaret();
    PlatformLog::record("textField", "attach", {text_});
}

void TextField::detachWithIME() {
    if (focusedField() != this)
        return;
    focusedField() = nullptr;
    placeCaret();
    PlatformLog::record("textField", "detach", {text_});
}

void TextField::pressReturn() {
    if (returnAction_)
        returnAction_();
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
    const Size box = getContentSize();
    LabelFitOptions fit;
    fit.minScale = kSmallestScale;
    fit.cut = TextCut::Start;  // the end, where typing goes, stays in view
    setFittedString(label_, empty ? placeholder_ : text_,
                    Size(std::max(0.f, box.width - 2.f * kMargin - kCaretRoom), box.height), fit);
    label_->setTextColor(empty ? kPlaceholderColor : textColor_);
    placeCaret();
}

void TextField::placeCaret() {
    if (!caret_ || !label_)
        return;
    const bool shown = isFocused();
    caret_->setVisible(shown);
    caret_->clear();
    if (!shown)
        return;
    // Right after the typed text (at the margin while it is empty), as tall as the letters.
    const float scale = label_->getScaleX();
    const float x = kMargin + (text_.empty() ? 0.f : label_->getLaidOutSize().width * scale) + 2.f;
    const float half = std::min(getContentSize().height / 2.f - 2.f, fontSize_ * scale * 0.6f);
    const float mid = getContentSize().height / 2.f;
    const Color4F colour{textColor_.r / 255.f, textColor_.g / 255.f, textColor_.b / 255.f,
                         textColor_.a / 255.f};
    caret_->drawSolidRect({x, mid - half}, {x + kCaretWidth, mid + half}, colour);
}

}  // namespace engine
