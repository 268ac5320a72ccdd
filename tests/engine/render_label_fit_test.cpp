// Text kept inside its box: labels shrink down to their smallest readable scale, then lose
// whole characters behind an ellipsis, in outline and bitmap fonts.
#include <filesystem>

#include "engine/render/Label.h"
#include "engine/render/LabelFit.h"
#include "render_fixture.h"

namespace {

using engine::Label;
using engine::LabelFitOptions;
using engine::setFittedString;
using engine::Size;
using engine::TextCut;
using namespace render_test;

const char* const kKoreanFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// One character but three bytes in UTF-8, the same length as a precomposed Hangul syllable; the
// byte arithmetic further down relies on this.
const std::string kEllipsis = "\xE2\x80\xA6";

// Width and height of the label as drawn (content size times scale).
Size shown(Label* l) {
    const Size s = l->getLaidOutSize();
    return {s.width * l->getScaleX(), s.height * l->getScaleY()};
}

// The keep count is in characters as a reader sees them, not bytes or code points: the decomposed
// syllable is three code points and nine bytes, yet counts as one. The ellipsis is added even when
// nothing is removed ("ab" with 5 to keep), so deciding whether a cut is needed is up to the
// caller.
TEST(CutWithEllipsis, KeepsWholeCharactersAtEitherEnd) {
    const struct {
        const char* text;
        size_t keep;
        TextCut cut;
        std::string expected;
    } cases[] = {
        {"Kim Hyunwoo", 4, TextCut::End, "Kim" + kEllipsis},  // no space before the ellipsis
        {"Kim Hyunwoo", 5, TextCut::End, "Kim H" + kEllipsis},
        {"Kim Hyunwoo", 3, TextCut::Start, kEllipsis + "woo"},
        {"가나다라마", 2, TextCut::End, "가나" + kEllipsis},
        {"가나다라마", 2, TextCut::Start, kEllipsis + "라마"},
        // A decomposed syllable (initial, vowel, final jamo) and an accented letter stay whole.
        {"\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"
         "b",
         1, TextCut::End, "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8" + kEllipsis},
        {"e\xCC\x81"
         "a",
         1, TextCut::End, "e\xCC\x81" + kEllipsis},
        {"ab", 0, TextCut::End, kEllipsis},
        {"ab", 5, TextCut::End, "ab" + kEllipsis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::cutWithEllipsis(c.text, c.keep, c.cut, kEllipsis), c.expected)
            << c.text << " keep " << c.keep;
}

class LabelFit : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::filesystem::copy_file(
            std::string(VARDELUNE_SOURCE_DIR) + "/tests/engine/fixtures/vdtest.fnt",
            dir_ + "/vdtest.fnt");
        // A plain white atlas is enough, since the tests here check layout and never draw.
        writePng("vdtest.png", 64, 32, [](int, int) { return kWhite; });
    }
};

TEST_F(LabelFit, ShortTextKeepsItsScaleAndLongTextShrinksIntoTheBox) {
    // One label is refitted case after case, so the checks also cover a label that already carries
    // text and scale from an earlier fit.
    Label* l = Label::createWithTTF("", kKoreanFont, 32.f);
    const Size box{240.f, 50.f};
    const struct {
        const char* text;
        float maxScale;
        bool shrinks;
    } cases[] = {
        {"Kim", 1.f, false},
        {"Kim", 0.8f, false},  // never above the label's own scale
        {"Alexandrina Wolfe", 1.f, true},
        {"가나다라마바사아자", 1.f, true},
    };
    for (const auto& c : cases) {
        LabelFitOptions options;
        options.maxScale = c.maxScale;
        // Low enough for the long texts to fit by shrinking alone, which is why no case may report
        // a cut.
        options.minScale = 0.2f;
        const auto result = setFittedString(l, c.text, box, options);
        EXPECT_EQ(l->getString(), c.text);
        EXPECT_FALSE(result.cut) << c.text;
        EXPECT_LE(shown(l).width, box.width + 0.01f) << c.text;
        EXPECT_LE(shown(l).height, box.height + 0.01f) << c.text;
        if (c.shrinks)
            EXPECT_LT(result.scale, c.maxScale) << c.text;
        else
            EXPECT_FLOAT_EQ(result.scale, c.maxScale) << c.text;
        EXPECT_FLOAT_EQ(l->getScaleX(), result.scale);
        EXPECT_FLOAT_EQ(l->getScaleY(), result.scale);
    }
}

TEST_F(LabelFit, TextTooLongForTheSmallestScaleIsCutAtAWholeCharacter) {
    Label* l = Label::createWithTTF("", kKoreanFont, 32.f);
    const Size box{240.f, 50.f};
    const std::string name = "가나다라마바사아자차카타파하가나다라";  // 18 syllables
    for (TextCut cut : {TextCut::End, TextCut::Start}) {
        LabelFitOptions options;
        // At this scale the box takes 240 / 0.6 = 400 units of unscaled text, too little for all
        // 18 syllables, so the fit must stop shrinking and cut.
        options.minScale = 0.6f;
        options.cut = cut;
        const auto result = setFittedString(l, name, box, options);
        EXPECT_TRUE(result.cut);
        EXPECT_FLOAT_EQ(result.scale, 0.6f);
        EXPECT_LE(shown(l).width, box.width);
        const std::string& s = l->getString();
        // More than six bytes means that at least two syllables remain beside the ellipsis, and it
        // keeps the substr calls below in range.
        ASSERT_GT(s.size(), kEllipsis.size() + 3);
        if (cut == TextCut::End) {
            EXPECT_EQ(s.substr(s.size() - kEllipsis.size()), kEllipsis);
            // rfind with position 0 can match only at the very start, so this tests that the kept
            // part is a prefix of the name.
            EXPECT_EQ(name.rfind(s.substr(0, s.size() - kEllipsis.size()), 0), 0u) << s;
        } else {
            EXPECT_EQ(s.substr(0, kEllipsis.size()), kEllipsis);
            const std::string tail = s.substr(kEllipsis.size());
            EXPECT_EQ(name.substr(name.size() - tail.size()), tail) << s;
        }
        // As many characters as fit: one more would not.
        const size_t kept = (s.size() - kEllipsis.size()) / 3;
        // setString changes the text without fitting it again, so the smallest scale is applied by
        // hand in the check below.
        l->setString(engine::cutWithEllipsis(name, kept + 1, cut, kEllipsis));
        EXPECT_GT(l->getLaidOutSize().width * 0.6f, box.width);
    }
}

TEST_F(LabelFit, BitmapFontsWithoutAnEllipsisGlyphUseFullStops) {
    Label* l = Label::createWithBMFont("vdtest.fnt", "");
    LabelFitOptions options;
    // A lower limit of 1 rules out shrinking below natural size; ten letters need 90 units, so the
    // text has to be cut.
    options.minScale = 1.f;
    // Each "A" advances 9 units: five fit in 50, the whole text does not.
    const auto result = setFittedString(l, "AAAAAAAAAA", {50.f, 20.f}, options);
    EXPECT_TRUE(result.cut);
    EXPECT_EQ(l->getString().substr(l->getString().size() - 3), "...");
    EXPECT_LE(shown(l).width, 50.f);
    // Fitting again with room to spare gives the whole text back.
    setFittedString(l, "AAAAAAAAAA", {200.f, 20.f}, options);
    // The fit works from the text passed in, not from the shortened string the label was showing.
    EXPECT_EQ(l->getString(), "AAAAAAAAAA");
}

TEST_F(LabelFit, AnEmptyTextOrANullLabelIsLeftAlone) {
    Label* l = Label::createWithTTF("x", kKoreanFont, 20.f);
    // Even a box of no size does not turn an empty text into an ellipsis.
    EXPECT_FALSE(setFittedString(l, "", {0.f, 0.f}).cut);
    EXPECT_EQ(l->getString(), "");
    // A null label is accepted and yields a result that reports no cut.
    EXPECT_FALSE(setFittedString(nullptr, "abc", {10.f, 10.f}).cut);
}

}  // namespace
