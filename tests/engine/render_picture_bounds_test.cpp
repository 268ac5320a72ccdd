// Pictures are measured by their header before they are decoded: a picture larger than the
// renderer or the game draws, or one that would take more memory than a picture may, is never
// decoded; it shows as the placeholder, named once on standard error, and the screen goes on.

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

#include "engine/render/PictureHeader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "hostile_pictures.h"
#include "render_fixture.h"

namespace {

using engine::PictureSize;
using engine::Sprite;
using engine::TextureCache;
using namespace render_test;

constexpr engine::Color4B kMagenta{255, 0, 255, 255};

class PictureBounds : public RenderTest {
protected:
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void writeBytes(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(hostile::write(path(name), bytes));
    }
    void writeSurface(const std::string& name, int w, int h, bool jpeg) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(s, nullptr);
        const std::string p = path(name);
        if (name.ends_with(".bmp"))
            ASSERT_EQ(SDL_SaveBMP(s, p.c_str()), 0);
        else if (jpeg)
            ASSERT_EQ(IMG_SaveJPG(s, p.c_str(), 90), 0);
        else
            ASSERT_EQ(IMG_SavePNG(s, p.c_str()), 0);
        SDL_FreeSurface(s);
    }
};

std::string le16(int v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

TEST_F(PictureBounds, HeadersGiveTheSizeOfEachFormatWithoutDecoding) {
    writeSurface("a.png", 37, 21, false);
    writeSurface("b.jpg", 48, 32, true);
    writeSurface("c.bmp", 5, 7, false);
    writeBytes("d.gif", "GIF89a" + le16(300) + le16(200) + std::string(20, '\0'));
    // Metadata of 60 KB before the frame, as a camera's EXIF block with a thumbnail.
    {
        std::ifstream in(path("b.jpg"), std::ios::binary);
        const std::string jpg((std::istreambuf_iterator<char>(in)), {});
        const std::string app1 = std::string("\xFF\xE1\xEA\x62", 4) + std::string(60000, 'x');
        writeBytes("e.jpg", jpg.substr(0, 2) + app1 + jpg.substr(2));
    }
    writeBytes("bomb.png", hostile::bomb());
    const struct {
        const char* file;
        PictureSize size;
    } sized[] = {{"a.png", {37, 21}},   {"b.jpg", {48, 32}}, {"c.bmp", {5, 7}},
                 {"d.gif", {300, 200}}, {"e.jpg", {48, 32}}, {"bomb.png", {60000, 60000}}};
    for (const auto& c : sized) {
        SCOPED_TRACE(c.file);
        PictureSize size;
        std::string why;
        ASSERT_TRUE(engine::readPictureSize(path(c.file), size, why)) << why;
        EXPECT_EQ(size.width, c.size.width);
        EXPECT_EQ(size.height, c.size.height);
    }

    writeBytes("text.png", "this is not a picture");
    writeBytes("cut.png", hostile::bomb().substr(0, 20));
    writeBytes("cut.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    writeBytes("scan_first.jpg", std::string("\xFF\xD8\xFF\xDA\x00\x08", 6));
    const struct {
        const char* file;
        const char* why;
    } unread[] = {
        {"text.png", "not a PNG, JPEG, GIF or BMP"},
        {"cut.png", "cut short"},
        {"cut.jpg", "cut short"},
        {"scan_first.jpg", "cut short"},
        {"absent.png", "No such file"},
    };
    for (const auto& c : unread) {
        SCOPED_TRACE(c.file);
        PictureSize size;
        std::string why;
        EXPECT_FALSE(engine::readPictureSize(path(c.file), size, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST_F(PictureBounds, RefusesWhatTheRendererOrTheMemoryOfAPictureCannotTake) {
    const struct {
        PictureSize size;
        int maxWidth, maxHeight;  // the renderer's, 0 = none known
        const char* refusal;      // empty: decoded
    } cases[] = {
        {{1920, 640}, 0, 0, ""},
        {{4096, 4096}, 0, 0, ""},  // 64 MiB: the budget exactly
        {{8192, 64}, 0, 0, ""},
        {{4097, 4096}, 0, 0, "would take 64 MiB once decoded, more than the 64 MiB"},
        {{8192, 8192}, 0, 0, "would take 256 MiB"},
        {{8193, 1}, 0, 0, "larger than the 8192x8192 the game can draw"},
        {{1, 60000}, 0, 0, "larger than the 8192x8192"},
        {{60000, 60000}, 0, 0, "it is 60000x60000, larger than the 8192x8192"},
        {{20000, 20000}, 0, 0, "it is 20000x20000, larger than"},
        {{4096, 100}, 2048, 2048, "larger than the 2048x2048 the game can draw"},
        {{2048, 2048}, 2048, 2048, ""},
        {{100, 4096}, 16384, 2048, "larger than the 8192x2048"},
        {{0, 10}, 0, 0, "it claims 0x10 pixels"},
        {{10, 0}, 0, 0, "it claims 10x0 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        const std::string refusal = engine::pictureRefusal(c.size, c.maxWidth, c.maxHeight);
        if (*c.refusal == '\0')
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
}

struct HostileCase {
    const char* what;
    const char* file;
    std::string (*bytes)();
    bool prefetched;  // through the decoders of prefetch() rather than addImage's own
};

TEST_F(PictureBounds, AHostilePictureIsNamedOnceAndShownAsThePlaceholderInBoundedMemory) {
    const HostileCase cases[] = {
        {"a 60000x60000 header on a few bytes", "bomb.png", hostile::bomb, false},
        {"the same, prefetched", "bomb2.png", hostile::bomb, true},
        {"a real 20000x20000 picture", "huge.png", [] { return hostile::png(20000, 20000, 20000); },
         false},
        {"the same, prefetched", "huge2.png", [] { return hostile::png(20000, 20000, 20000); },
         true},
    };
    engine::Node* root = engine::Node::create();
    root->retain();
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(c.file, c.bytes());
        const uint64_t before = hostile::residentBytes();
        testing::internal::CaptureStderr();
        if (c.prefetched)
            TextureCache::getInstance()->prefetch({c.file});
        Sprite* s = Sprite::create(c.file);
        TextureCache::getInstance()->removeAllTextures();  // asked again: still named once
        Sprite* again = Sprite::create(c.file);
        const std::string log = testing::internal::GetCapturedStderr();
        const uint64_t grown =
            hostile::residentBytes() - std::min(before, hostile::residentBytes());
        ASSERT_NE(s, nullptr);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(s->getTexture()->isPlaceholder());
        EXPECT_TRUE(again->getTexture()->isPlaceholder());
        // The file once, with what it claims; the pixels were never allocated.
        EXPECT_NE(log.find(path(c.file)), std::string::npos) << log;
        EXPECT_EQ(log.find(c.file), log.rfind(c.file)) << log;
        EXPECT_NE(log.find("larger than the 8192x8192"), std::string::npos) << log;
        EXPECT_LT(grown, uint64_t(64) << 20)
            << "resident memory grew by " << (grown >> 20) << " MiB";

        // The screen goes on: the placeholder is drawn where the picture would be.
        root->removeAllChildren();
        s->setAnchorPoint({0, 0});
        s->setPosition(200, 200);
        root->addChild(s);
        render(root);
        EXPECT_TRUE(near(at(203, 260), kMagenta));
        EXPECT_TRUE(near(at(211, 260), kBlack));
    }
    root->release();
}

TEST_F(PictureBounds, PicturesWithinTheBoundsStillLoadWhole) {
    writeSolidPng("fine.png", 300, 200, kRed);
    writeSurface("fine.jpg", 64, 48, true);
    // Made as the huge picture is made: a valid PNG, decoded whole when it is within bounds.
    writeBytes("made.png", hostile::png(1000, 700, 700));
    testing::internal::CaptureStderr();
    TextureCache::getInstance()->prefetch({"fine.jpg"});
    for (const char* name : {"fine.png", "fine.jpg", "made.png"}) {
        Sprite* s = Sprite::create(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->getTexture()->isPlaceholder()) << name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Sprite::create("fine.png")->getContentSize(), engine::Size(300, 200));
    EXPECT_EQ(Sprite::create("made.png")->getContentSize(), engine::Size(1000, 700));
}

}  // namespace
