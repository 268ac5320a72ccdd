// The text field: its limit counts characters, so an 18-syllable Korean name fits in 18.

#include "engine/platform/TextField.h"

#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "platform_fixture.h"

namespace {

using engine::PlatformLog;
using engine::TextField;

// Eighteen Hangul syllables (three bytes each in UTF-8).
const std::string kEighteen = "가나다라마바사아자차카타파하거너더러";

// Puts a 300 by 40 field with a limit of 18 characters on a running scene. Text goes in through
// driver_.type(), the way a keyboard's would, and tests that need typing must call attachWithIME()
// first. The scene and field pointers are plain observers; the fixture deletes neither.
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        driver_.runScene(scene_);
        driver_.frames(1);
        field_ = TextField::create("Your name", "NotoSansKR-Medium.otf", 24.f, {300.f, 40.f});
        // A fatal failure here ends SetUp() and keeps the test body from running with a null
        // field.
        ASSERT_NE(field_, nullptr);
        field_->setMaxLength(18);
        scene_->addChild(field_);
    }
    // Finds the label among the field's children on every call instead of storing it, so tests
    // read what the field holds at that moment. Returns null when there is no label.
    engine::Label* label() const {
        for (engine::Node* child : field_->getChildren())
            if (auto* l = dynamic_cast<engine::Label*>(child))
                return l;
        return nullptr;
    }

    engine::Driver driver_;
    engine::Scene* scene_ = nullptr;
    TextField* field_ = nullptr;
};

TEST_F(TextFieldTest, CountsCodePointsNotBytes) {
    EXPECT_EQ(engine::utf8Length(kEighteen), 18u);
    // 18 syllables at three bytes each make 54, so a limit counted in bytes would cut the name
    // after six.
    EXPECT_EQ(kEighteen.size(), 54u);
    EXPECT_EQ(engine::utf8Length("abc"), 3u);
    EXPECT_EQ(engine::utf8Length("a\xff"
                                 "b"),
              3u);  // an invalid byte counts as one
    EXPECT_EQ(engine::utf8Length(""), 0u);
}

TEST_F(TextFieldTest, AnEighteenSyllableNameFitsAndTheNineteenthIsDropped) {
    field_->attachWithIME();
    driver_.type(kEighteen);
    EXPECT_EQ(field_->getString(), kEighteen);
    // The field is full, so the extra syllable is dropped and the text stays as it was.
    driver_.type("더");
    EXPECT_EQ(field_->getString(), kEighteen);
    field_->deleteBackward();  // one whole syllable goes
    EXPECT_EQ(engine::utf8Length(field_->getString()), 17u);
    // 17 syllables are 51 bytes. Removing a single byte would have left 53 and a broken character
    // at the end.
    EXPECT_EQ(field_->getString(), kEighteen.substr(0, 51));
    // There is room for one more character: "a" is taken and "b" dropped, so input that is too
    // long is cut, not refused as a whole.
    driver_.type("ab");
    EXPECT_EQ(field_->getString(), kEighteen.substr(0, 51) + "a");
}

TEST_F(TextFieldTest, DropsInvalidUtf8AndLineBreaks) {
    field_->attachWithIME();
    // 0xff can never occur in UTF-8. 0xc3 needs a continuation byte but is followed by "(", so it
    // alone is dropped and "(" stays. The last two bytes are the start of a three-byte sequence
    // that never ends. With the newline gone too, "a(b" remains.
    driver_.type("a\xff\xc3(b\n\xe2\x82");
    EXPECT_EQ(field_->getString(), "a(b");
    driver_.type("é");
    EXPECT_EQ(field_->getString(), "a(bé");
    // "é" takes two bytes, and both go with one deletion.
    field_->deleteBackward();
    EXPECT_EQ(field_->getString(), "a(b");
}

TEST_F(TextFieldTest, TypingGoesOnlyToTheFocusedField) {
    // No field has the focus yet, so the text is lost; it does not turn up later when a field gets
    // the focus.
    driver_.type("lost");
    EXPECT_EQ(field_->getString(), "");
    TextField* other = TextField::create("", "NotoSansKR-Medium.otf", 24.f, {300.f, 40.f});
    scene_->addChild(other);
    field_->attachWithIME();
    other->attachWithIME();  // takes the focus away
    EXPECT_FALSE(field_->isFocused());
    EXPECT_TRUE(other->isFocused());
    driver_.type("x");
    EXPECT_EQ(other->getString(), "x");
    EXPECT_EQ(field_->getString(), "");
}

TEST_F(TextFieldTest, LogsAttachAndDetachWithTheText) {
    field_->attachWithIME();
    driver_.type("Kim");
    field_->detachWithIME();
    field_->detachWithIME();  // not focused any more: nothing happens
    const auto calls = PlatformLog::find("textField");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "attach");
    // The argument is the text at the moment of the call: empty at attach, "Kim" at detach.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{""}));
    EXPECT_EQ(calls[1].name, "detach");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"Kim"}));
    EXPECT_EQ(TextField::focused(), nullptr);
}

TEST_F(TextFieldTest, LabelShowsThePlaceholderUntilThereIsText) {
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->getString(), "Your name");
    field_->setString("용사");
    EXPECT_EQ(label()->getString(), "용사");
    // Clearing the text brings the placeholder back, and one set while the field is empty shows at
    // once.
    field_->setString("");
    field_->setPlaceHolder("이름");
    EXPECT_EQ(label()->getString(), "이름");
}

TEST_F(TextFieldTest, TextStaysOnOneLineInsideTheBoxWithAMargin) {
    field_->attachWithIME();
    const engine::Size box = field_->getContentSize();
    // A short text, the longest Korean name and eighteen wide letters, so that both fitting and
    // shrinking are covered.
    for (const std::string& text : {std::string("Kim"), kEighteen, std::string(18, 'W')}) {
        field_->setString(text);
        engine::Label* l = label();
        const engine::Size size = l->getLaidOutSize();
        // The laid-out size is measured before scaling, so the scale has to be multiplied in to
        // get what is seen.
        const float shownWidth = size.width * l->getScaleX();
        const float shownHeight = size.height * l->getScaleY();
        // The left edge is checked against one margin and the right edge against the other, which
        // leaves 300 minus two margins for the text.
        EXPECT_GE(l->getPositionX(), TextField::kMargin) << text;
        EXPECT_LE(l->getPositionX() + shownWidth, box.width - TextField::kMargin) << text;
        EXPECT_LE(shownHeight, box.height) << text;
        // One line: no taller than one line of the font at the scale it is shown.
        EXPECT_LT(size.height, 24.f * 2) << text;
        // The whole name shows, shrunk rather than cut.
        EXPECT_EQ(l->getString(), text);
    }
    field_->setString("Kim");
    EXPECT_FLOAT_EQ(label()->getScaleX(), 1.f);  // short text keeps its size
}

TEST_F(TextFieldTest, TheCaretStandsAfterTheTextWhileTheFieldHasTheFocus) {
    ASSERT_NE(field_->getCaret(), nullptr);
    EXPECT_FALSE(field_->getCaret()->isVisible());
    field_->attachWithIME();
    EXPECT_TRUE(field_->getCaret()->isVisible());
    // Drawn: lit pixels right after the text, inside the box.
    field_->setPosition(100, 300);
    // With the anchor at the corner, the box covers x from 100 to 400 and y from 300 to 340, so
    // the text begins at 100 + kMargin.
    field_->setAnchorPoint({0.f, 0.f});
    driver_.type("Kim");
    driver_.drawFrame();
    const float textEnd =
        100 + TextField::kMargin + label()->getLaidOutSize().width * label()->getScaleX();
    int lit = 0;
    // Looks at six columns from the end of the text and 30 rows inside the box, 180 pixels in all.
    // More than 20 bright ones are asked for, so the exact width and height of the caret may
    // change without breaking the test.
    for (int x = int(textEnd); x < int(textEnd) + 6; ++x)
        for (int y = 305; y < 335; ++y)
            lit += driver_.pixelAt(x, y).r > 200;
    EXPECT_GT(lit, 20);
    field_->detachWithIME();
    EXPECT_FALSE(field_->getCaret()->isVisible());
}

TEST_F(TextFieldTest, ReturnRunsTheActionAndKeepsTheFocus) {
    int returns = 0;
    field_->setReturnAction([&returns] { ++returns; });
    field_->attachWithIME();
    field_->pressReturn();
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(field_->isFocused());
    // Typing still arrives, so the focus is real and not just a flag left set.
    driver_.type("a");
    EXPECT_EQ(field_->getString(), "a");
}

TEST_F(TextFieldTest, LeavingTheStageDropsTheFocus) {
    field_->attachWithIME();
    field_->removeFromParent();
    // Asked through the static focused(), which does not touch the removed field. If the focus
    // stayed, typed text would go to a field that is no longer on the stage.
    EXPECT_EQ(TextField::focused(), nullptr);
}

}  // namespace
