// Labels in a bitmap font (our BMFont reader, a real .fnt file) and in an outline font
// (SDL2_ttf, Korean text), checked by layout and by pixels.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/render/BMFont.h"
#include "engine/render/Label.h"
#include "render_fixture.h"

namespace {

using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::Vec2;
using namespace render_test;

const char* const kKoreanFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::string fixturePath(const std::string& name) {
    return std::string(VARDELUNE_SOURCE_DIR) + "/tests/engine/fixtures/" + name;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(BMFontParser, ReadsARealFontFile) {
    const auto font = engine::parseBMFont(readText(fixturePath("vdtest.fnt")));
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->face, "Vardelune Test");
    EXPECT_EQ(font->size, 16);
    EXPECT_EQ(font->lineHeight, 16);
    EXPECT_EQ(font->base, 12);
    EXPECT_EQ(font->scaleW, 64);
    EXPECT_EQ(font->scaleH, 32);
    ASSERT_EQ(font->pages.size(), 1u);
    EXPECT_EQ(font->pages[0], "vdtest.png");
    // The malformed "char id=oops" line is skipped.
    EXPECT_EQ(font->chars.size(), 5u);
    const engine::BMFontChar& b = font->chars.at('B');
    EXPECT_EQ(b.x, 8);
    EXPECT_EQ(b.width, 8);
    EXPECT_EQ(b.height, 10);
    EXPECT_EQ(b.xoffset, 1);
    EXPECT_EQ(b.yoffset, 2);
    EXPECT_EQ(b.xadvance, 10);
    EXPECT_EQ(font->chars.at(44032).xadvance, 12);  // a Hangul syllable
    ASSERT_EQ(font->kernings.size(), 1u);
    EXPECT_EQ(font->kernings.at({'A', 'V'}), -2);
}

TEST(BMFontParser, RejectsTextWithoutCommonLineOrPage) {
    const char* const cases[] = {
        "",
        "garbage\n\x01\x02 = =\n",
        "info face=\"x\" size=3\npage id=0 file=\"a.png\"\n",  // no common line
        "common lineHeight=10 base=8\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n",
        "common lineHeight=10\npage id=0 file=\"\"\n",
        "common lineHeight=abc\npage id=0 file=\"a.png\"\n",
    };
    for (const char* text : cases)
        EXPECT_FALSE(engine::parseBMFont(text).has_value()) << text;
    const auto minimal =
        engine::parseBMFont("common lineHeight=10\r\npage id=0 file=\"a b.png\"\r\n");
    ASSERT_TRUE(minimal.has_value());
    EXPECT_EQ(minimal->pages[0], "a b.png");
}

// A label adds advances and kerning up across its text in an int: a font line of two billion
// pixels overflowed it after two characters.
TEST(BMFontParser, SkipsGlyphsAndKerningsOfImpossibleSize) {
    const std::string head = "common lineHeight=10\npage id=0 file=\"a.png\"\n";
    const auto font = engine::parseBMFont(
        head +
        "char id=65 x=0 y=0 width=8 height=10 xadvance=2147483647 page=0\n"
        "char id=66 x=0 y=0 width=8 height=10 xoffset=-40000 xadvance=9 page=0\n"
        "char id=67 x=0 y=0 width=32767 height=10 xoffset=-32767 xadvance=32767 page=0\n"
        "kerning first=67 second=67 amount=-2147483648\n"
        "kerning first=67 second=68 amount=-32767\n");
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->chars.count('A'), 0u);
    EXPECT_EQ(font->chars.count('B'), 0u);
    EXPECT_EQ(font->chars.count('C'), 1u);
    EXPECT_EQ(font->kernings.count({67u, 67u}), 0u);
    EXPECT_EQ(font->kernings.at({67u, 68u}), -32767);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(engine::decodeUtf8("A\xea\xb0\x80"), (std::vector<uint32_t>{'A', 44032}));
    EXPECT_EQ(engine::decodeUtf8("\xea\xb0"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(engine::decodeUtf8("\xff"
                                 "B"),
              (std::vector<uint32_t>{0xFFFD, 'B'}));
}

class LabelRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::filesystem::copy_file(fixturePath("vdtest.fnt"), dir_ + "/vdtest.fnt");
        // Glyph boxes are opaque white on a transparent atlas.
        writePng("vdtest.png", 64, 32, [](int x, int y) {
            const bool glyph = (x < 24 && y < 10) || (x >= 24 && x < 34 && y < 12);
            return glyph ? kWhite : engine::Color4B{0, 0, 0, 0};
        });
        root_ = engine::Node::create();
        root_->retain();
    }
    void TearDown() override {
        root_->release();
        RenderTest::TearDown();
    }
    Label* bitmap(const std::string& text, TextHAlignment h = TextHAlignment::LEFT,
                  int maxWidth = 0) {
        Label* l = Label::createWithBMFont("vdtest.fnt", text, h, maxWidth);
        l->setAnchorPoint(Vec2(0, 0));
        l->setPosition(100, 100);
        return l;
    }
    // Non-black pixels inside the canvas rectangle.
    int litPixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const engine::Color4B c = at(x, y);
                n += (c.r + c.g + c.b) > 60;
            }
        return n;
    }
    engine::Node* root_ = nullptr;
};

TEST_F(LabelRender, BitmapLayoutUsesAdvancesKerningAndWrapping) {
    struct Case {
        const char* text;
        int maxWidth;
        Size size;
        size_t glyphs;
    };
    const Case cases[] = {
        {"A", 0, {9, 16}, 1},
        {"AV", 0, {16, 16}, 2},  // 9 - 2 + 9
        {"VA", 0, {18, 16}, 2},  // no kerning this way round
        {"AB AB", 0, {43, 16}, 4},
        {"AB AB", 20, {19, 32}, 4},   // wraps at the space
        {"ABABAB", 20, {19, 48}, 6},  // no space: wraps before the glyph that does not fit
        {"A\nBB", 0, {20, 32}, 3},
        {"\xea\xb0\x80"
         "A",
         0,
         {21, 16},
         2},
        {"A?A", 0, {18, 16}, 2},  // unknown characters are skipped
        {"", 0, {0, 16}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* l = bitmap(c.text, TextHAlignment::LEFT, c.maxWidth);
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(l->isBitmapFont());
        EXPECT_EQ(l->getContentSize(), c.size);
        EXPECT_EQ(l->getGlyphCount(), c.glyphs);
    }
    Label* l = bitmap("A");
    l->setString("AB AB");
    l->setMaxLineWidth(20);
    EXPECT_EQ(l->getContentSize(), Size(19, 32));
}

TEST_F(LabelRender, BitmapGlyphsLandWhereTheFontPlacesThem) {
    Label* l = bitmap("A");
    root_->addChild(l);
    render(root_);
    // "A": 8x10 box, 2 below the line's top of 16: canvas x 100..108, y 104..114.
    EXPECT_TRUE(near(at(100, 104), kWhite));
    EXPECT_TRUE(near(at(107, 113), kWhite));
    EXPECT_TRUE(near(at(108, 108), kBlack));
    EXPECT_TRUE(near(at(104, 103), kBlack));
    EXPECT_TRUE(near(at(104, 114), kBlack));

    // Alignment moves short lines within the widest one ("AB" is 19 wide, "A" 9).
    struct Case {
        TextHAlignment h;
        int left;  // where the second line's "A" starts
    };
    for (const Case& c : {Case{TextHAlignment::LEFT, 0}, Case{TextHAlignment::CENTER, 5},
                          Case{TextHAlignment::RIGHT, 10}}) {
        root_->removeAllChildren();
        Label* two = bitmap("AB\nA", c.h);
        root_->addChild(two);
        render(root_);
        SCOPED_TRACE(c.left);
        // Second line: top at 16, glyph y 4..14.
        EXPECT_TRUE(near(at(100 + c.left, 108), kWhite));
        EXPECT_TRUE(near(at(100 + c.left + 7, 108), kWhite));
        EXPECT_TRUE(near(at(100 + c.left - 1, 108), kBlack));
        EXPECT_TRUE(near(at(100 + c.left + 8, 108), kBlack));
    }

    // A tint colours the atlas.
    root_->removeAllChildren();
    Label* red = bitmap("A");
    red->setColor(engine::Color3B::RED);
    root_->addChild(red);
    render(root_);
    EXPECT_TRUE(near(at(104, 108), kRed));
}

TEST_F(LabelRender, PagesAreFoundWithARelativeResourceRoot) {
    const std::string relative =
        std::filesystem::relative(dir_, std::filesystem::current_path()).string();
    engine::FileUtils::getInstance()->setResourceRoot(relative);
    testing::internal::CaptureStderr();
    Label* l = bitmap("A");
    root_->addChild(l);
    render(root_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(near(at(104, 108), kWhite));
}

TEST_F(LabelRender, OutlineFontRendersKorean) {
    Label* l = Label::createWithTTF("안녕하세요 바르델룬", kKoreanFont, 32.f);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->isBitmapFont());
    const Size size = l->getContentSize();
    EXPECT_GT(size.width, 200.f);
    EXPECT_GT(size.height, 30.f);
    EXPECT_LT(size.height, 60.f);
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(100, 300);
    l->setTextColor(engine::Color4B{0, 255, 0, 255});
    root_->addChild(l);
    render(root_);
    const int w = int(size.width), h = int(size.height);
    const int lit = litPixels(100, 300, 100 + w, 300 + h);
    EXPECT_GT(lit, 500);
    EXPECT_EQ(litPixels(0, 0, 100, 300), 0);  // nothing outside the label's box
    // The glyphs take the text colour.
    int green = 0, other = 0;
    for (int y = 300; y < 300 + h; ++y)
        for (int x = 100; x < 100 + w; ++x) {
            const engine::Color4B c = at(x, y);
            if (c.g > 128)
                (c.r < 40 && c.b < 40 ? green : other)++;
        }
    EXPECT_GT(green, 300);
    EXPECT_EQ(other, 0);

    // Longer text, wider label; anchor semantics like any node.
    const float before = l->getContentSize().width;
    l->setString("안녕하세요 바르델룬 안녕");
    EXPECT_GT(l->getContentSize().width, before);
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->setPosition(480, 320);
    render(root_);
    const Size s2 = l->getContentSize();
    EXPECT_EQ(litPixels(0, 0, int(480 - s2.width / 2) - 1, 640), 0);
    EXPECT_GT(litPixels(int(480 - s2.width / 2), int(320 - s2.height / 2), int(480 + s2.width / 2),
                        int(320 + s2.height / 2)),
              500);
}

TEST_F(LabelRender, OutlineTextIsMeasuredAtOnceAndRenderedWhenDrawn) {
    // A single line is sized without rendering; its pixels must then fill exactly that size.
    Label* l = Label::createWithTTF("x 12345", kKoreanFont, 40.f);
    const Size measured = l->getContentSize();
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(10, 10);
    root_->addChild(l);
    render(root_);
    EXPECT_EQ(l->getContentSize(), measured);
    EXPECT_GT(litPixels(10, 10, 10 + int(measured.width), 10 + int(measured.height)), 100);
    EXPECT_EQ(litPixels(12 + int(measured.width), 0, 960, 640), 0);
    // A counter that changes between draws only shows its last text.
    for (int i = 0; i < 50; ++i)
        l->setString(std::to_string(i));
    EXPECT_EQ(l->getContentSize().height, measured.height);
    // Two lines are rendered at once and stand taller than one.
    Label* two = Label::createWithTTF("one\ntwo", kKoreanFont, 40.f);
    EXPECT_GT(two->getContentSize().height, 1.5f * measured.height);
}

TEST_F(LabelRender, MeasuredTextsStayBoundedAndGoWhenCachesArePurged) {
    // A coin counter over a long session shows ever new numbers: what is kept for them stays
    // bounded, and leaving a battle (which purges the caches) lets it all go.
    engine::Director::getInstance()->purgeCachedData();
    EXPECT_EQ(Label::measuredTextCount(), 0u);
    Label* coins = Label::createWithTTF("0", kKoreanFont, 20.f);
    Label* score = Label::createWithTTF("0", kKoreanFont, 30.f);
    for (int i = 0; i < 10000; ++i) {
        coins->setString(std::to_string(90000 + i));
        score->setString(std::to_string(i));
        ASSERT_LE(Label::measuredTextCount(), 2u * 4096u) << "after " << i << " texts";
    }
    EXPECT_GT(Label::measuredTextCount(), 0u);
    const Size before = score->getLaidOutSize();
    engine::Director::getInstance()->purgeCachedData();
    EXPECT_EQ(Label::measuredTextCount(), 0u);
    // Measured again afresh (a label lays its text out when given it), to the same size.
    score->setString("0");
    score->setString(std::to_string(9999));
    EXPECT_EQ(score->getLaidOutSize(), before);
    EXPECT_EQ(Label::measuredTextCount(), 2u);
}

TEST_F(LabelRender, MissingFontsGiveEmptyLabelsNotNulls) {
    Label* ttf = Label::createWithTTF("text", "no-such-font.otf", 20.f);
    ASSERT_NE(ttf, nullptr);
    Label* bmp = Label::createWithBMFont("no-such-font.fnt", "text");
    ASSERT_NE(bmp, nullptr);
    EXPECT_TRUE(bmp->isBitmapFont());
    EXPECT_EQ(bmp->getGlyphCount(), 0u);
    ttf->setString("other");
    bmp->setString("other");
    root_->addChild(ttf);
    root_->addChild(bmp);
    render(root_);
    EXPECT_EQ(litPixels(0, 0, 960, 640), 0);
}

}  // namespace
