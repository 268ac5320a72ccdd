// An outline font that cannot be opened or is damaged (the Korean font cut to half its size, a
// file of another kind, an empty one, none at all) is named once on standard error, and its
// text is drawn in the fallback font instead of disappearing.

#include <filesystem>
#include <fstream>

#include "engine/render/Label.h"
#include "render_fixture.h"

namespace {

using engine::Label;
using namespace render_test;

// The game's Korean font as the asset build made it.
std::string bundledFont() {
    return std::string(VARDELUNE_TEST_ASSETS) + "/assets/fonts/NotoSansKR-Medium.otf";
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FontFallback : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        font_ = bytesOf(bundledFont());
        ASSERT_GT(font_.size(), 100000u);
        write("whole-korean.otf", font_);
        root_ = engine::Node::create();
        root_->retain();
    }
    void TearDown() override {
        Label::setFallbackFonts({});
        root_->release();
        RenderTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }
    int litPixels() {
        int n = 0;
        for (int y = 0; y < 640; y += 1)
            for (int x = 0; x < 960; x += 1) {
                const engine::Color4B c = at(x, y);
                n += (c.r + c.g + c.b) > 60;
            }
        return n;
    }
    // Draws a typed name in `font` and answers how many pixels it lit.
    int drawName(const std::string& font, float size) {
        root_->removeAllChildren();
        Label* name = Label::createWithTTF("김용사 Kim", font, size);
        name->setAnchorPoint({0, 0});
        name->setPosition(100, 300);
        root_->addChild(name);
        render(root_);
        return litPixels();
    }

    std::string font_;
    engine::Node* root_ = nullptr;
};

TEST_F(FontFallback, ADamagedOrMissingFontIsNamedOnceAndItsTextDrawnInTheFallback) {
    const struct {
        const char* what;
        const char* file;
        std::string bytes;  // what stands under the name; empty with `absent`
        bool absent;
        const char* named;  // in the line on standard error
    } cases[] = {
        {"cut to half its size", "half-korean.otf", font_.substr(0, font_.size() / 2), false,
         "cut short"},
        {"cut inside its table directory", "head-korean.otf", font_.substr(0, 40), false,
         "cut short"},
        {"a file of another kind", "text.otf", "this is not a font at all, only some words", false,
         "cannot be used"},
        {"an empty file", "empty.otf", "", false, "cut short"},
        {"no file at all", "absent.otf", "", true, "not found"},
    };
    Label::setFallbackFonts({"whole-korean.otf"});
    const int whole = drawName("whole-korean.otf", 31.f);
    ASSERT_GT(whole, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.absent)
            write(c.file, c.bytes);
        testing::internal::CaptureStderr();
        const int drawn = drawName(c.file, 31.f);
        const int again = drawName(c.file, 31.f);
        const std::string log = testing::internal::GetCapturedStderr();
        // Drawn as the fallback draws it.
        EXPECT_EQ(drawn, whole);
        EXPECT_EQ(again, whole);
        EXPECT_NE(log.find(c.file), std::string::npos) << log;
        EXPECT_EQ(log.find(c.file), log.rfind(c.file)) << log;
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
        EXPECT_NE(log.find("drawn in \"whole-korean.otf\""), std::string::npos) << log;
    }
}

TEST_F(FontFallback, WithoutAUsableFallbackTheLabelIsEmptyButThere) {
    write("half-korean.otf", font_.substr(0, font_.size() / 2));
    // The only fallback is the damaged font itself.
    Label::setFallbackFonts({"half-korean.otf"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(drawName("half-korean.otf", 33.f), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("half-korean.otf"), std::string::npos) << log;
    EXPECT_EQ(log.find("drawn in"), std::string::npos) << log;
}

TEST_F(FontFallback, AWholeFontIsUsedItselfAndNothingIsSaid) {
    Label::setFallbackFonts({"whole-korean.otf"});
    write("own.otf", font_);
    testing::internal::CaptureStderr();
    EXPECT_GT(drawName("own.otf", 29.f), 200);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
