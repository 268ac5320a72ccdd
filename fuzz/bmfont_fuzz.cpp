// Feeds arbitrary bytes to the BMFont reader as a .fnt file among the assets, then lays a
// label out in that font and draws it, as every bitmap label of the game does. Besides not
// crashing: the label's size is a finite number and it never has more glyphs than characters.
//
// Input: the .fnt text, then a NUL and the label's text (the game's own texts when absent);
// byte values after a second NUL choose the wrapping width and the alignment.

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/backend/headless/OffscreenView.h"
#include "engine/core/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/BMFont.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "support/FuzzSupport.h"

namespace {

engine::OffscreenView* view = nullptr;
std::string folder;

// The pages a font may name and still be drawn. Any other name is only parsed: a picture
// that is not there would be looked up, logged and remembered once per name for ever.
bool drawablePages(const engine::BMFontData& font) {
    for (const std::string& page : font.pages)
        if (!page.empty() && page != "page0.png" && page != "page1.png")
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::scratchFolder();
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(folder);
    files->setSearchPaths({folder});
    // Two small pages for the glyphs to come from.
    view = new engine::OffscreenView(96, 64);
    engine::TextureCache::getInstance()->setRenderer(view->getSDLRenderer());
    SDL_Surface* page = engine::TextureCache::makePlaceholderSurface();
    IMG_SavePNG(page, (folder + "page0.png").c_str());
    IMG_SavePNG(page, (folder + "page1.png").c_str());
    SDL_FreeSurface(page);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const std::string fnt(in.until('\0'));
    std::string text(in.until('\0'));
    if (text.empty())
        text = "level 1 - 2\nChallenge x 10 Lv.9 %d combo";
    const int maxWidth = in.byte() * 4;
    const auto align = engine::TextHAlignment(in.byte() % 3);

    const std::optional<engine::BMFontData> parsed = engine::parseBMFont(fnt);
    if (!parsed || !drawablePages(*parsed))
        return 0;

    fuzz::writeBytes(folder + "fuzz.fnt", fnt);
    engine::BMFont::purgeCache();
    engine::Label* label = engine::Label::createWithBMFont("fuzz.fnt", text, align, maxWidth);
    const engine::Size laidOut = label->getLaidOutSize();
    if (!std::isfinite(laidOut.width) || !std::isfinite(laidOut.height))
        fuzz::fail("a label of this font has no finite size");
    if (label->getGlyphCount() > engine::decodeUtf8(text).size())
        fuzz::fail("more glyphs than characters");
    label->setDimensions(float(maxWidth), 40.f);
    label->setAlignment(align, engine::TextVAlignment::CENTER);
    label->setPosition(engine::Vec2(10.f, 10.f));
    label->visit(view->renderer(), engine::AffineTransform(), 255);

    engine::AutoreleasePool::drain();
    engine::BMFont::purgeCache();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    return 0;
}
