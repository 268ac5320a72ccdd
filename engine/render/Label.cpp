#include "engine/render/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Utf8.h"
#include "engine/render/BMFont.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// The is_transparent tag, together with std::equal_to<>, lets the map be searched with a
// string_view without building a std::string key.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

uint32_t bigEndian(const unsigned char* p, int bytes);

// Empty when the TrueType or OpenType file at `path` holds every table its directory names;
// else what is wrong. A collection (ttcf) is left to the font library.
std::string fontFileFault(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "it cannot be read";
    std::string fault;
    unsigned char head[12];
    std::fseek(f, 0, SEEK_END);
    const long fileSize = std::ftell(f);
    std::rewind(f);
    if (std::fread(head, 1, sizeof head, f) != sizeof head) {
        fault = "it is cut short";
    } else if (std::memcmp(head, "ttcf", 4) != 0) {
        const uint32_t tables = bigEndian(head + 4, 2);
        for (uint32_t i = 0; fault.empty() && i < tables; ++i) {
            unsigned char record[16];
            if (std::fread(record, 1, sizeof record, f) != sizeof record) {
                fault = "it is cut short";
                break;
            }
            const uint64_t end = uint64_t(bigEndian(record + 8, 4)) + bigEndian(record + 12, 4);
            if (end > uint64_t(fileSize))
                fault = "it is cut short: its tables run past its end";
        }
        if (tables == 0)
            fault = "it names no tables";
    }
    std::fclose(f);
    return fault;
}

// Open outline fonts by path and pixel size, shared by every label; never closed (a handful
// of sizes per run).
struct FontLibrary {
    std::map<std::string, TTF_Font*> fonts;
    // Messages already printed, so that a fault met on every layout is written to stderr once.
    std::set<std::string> reported;
    bool ready = false;
    // Measured single lines by font: a counter shows the same few texts over and over, and
    // each is measured by the shaper once.
    struct Measured {
        std::unordered_map<std::string, std::pair<int, int>, TextHash, std::equal_to<>> sizes;
    };
    // Keyed by font pointer, which works because open fonts are never closed and so an address is
    // never reused for another font.
    std::unordered_map<TTF_Font*, Measured> measured;
    static constexpr size_t kMeasuredPerFont = 4096;

    // Answers from the kept sizes when it can, else asks SDL_ttf and keeps the result. A failed
    // measurement is not kept, and the caller then falls back to rendering the text.
    bool measure(TTF_Font* font, const std::string& text, int& w, int& h) {
        Measured& m = measured[font];
        if (auto it = m.sizes.find(std::string_view(text)); it != m.sizes.end()) {
            w = it->second.first;
            h = it->second.second;
            return true;
        }
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
            return false;
        // A full table is emptied as a whole rather than trimmed: the 4097th text clears the other
        // 4096, which are measured again when next needed.
        if (m.sizes.size() >= kMeasuredPerFont)
            m.sizes.clear();
        m.sizes.emplace(text, std::make_pair(w, h));
        return true;
    }

    static FontLibrary& get() {
        // Allocated once and never deleted, so no destructor runs at exit while something may
        // still use it.
        static auto* library = new FontLibrary();
        return *library;
    }

    std::vector<std::string> fallbacks;  // tried in order when a font cannot be used
    std::set<std::string> unusable;      // paths found damaged or unopenable, named once

    // The font at `path`, or null with `why` set: one that does not open, or whose table
    // directory names data past the end of the file (a font cut short opens, then draws
    // nothing of the glyphs it lost).
    static TTF_Font* openChecked(const std::string& path, int points, std::string& why) {
        why = fontFileFault(path);
        if (!why.empty())
            return nullptr;
        TTF_Font* font = TTF_OpenFont(path.c_str(), points);
        if (!font)
            why = TTF_GetError();
        return font;
    }

    TTF_Font* open(const std::string& file, float size) {
        if (!ready) {
            if (TTF_WasInit() == 0 && TTF_Init() != 0) {
                report("the font library cannot start: " + std::string(TTF_GetError()));
                return nullptr;
            }
            ready = true;
        }
        const int points = std::max(1, int(std::lround(size)));
        const std::string key = file + "#" + std::to_string(points);
        if (auto it = fonts.find(key); it != fonts.end())
            return it->second;
        const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        std::string why = "not found";
        TTF_Font* font = path.empty() ? nullptr : openChecked(path, points, why);
        if (!font) {
            const std::string named = "font \"" + (path.empty() ? file : path) + "\"";
            std::string instead;
            font = openFallback(file, points, instead);
            report(named + (path.empty() ? " not found" : " cannot be used: " + why) +
                   (font ? "; text is drawn in \"" + instead + "\" instead" : ""));
        }
        fonts[key] = font;
        return font;
    }

    // The first fallback other than `file` that opens, with its name in `used`.
    TTF_Font* openFallback(const std::string& file, int points, std::string& used) {
        for (const std::string& other : fallbacks) {
            if (other == file)
                continue;
            const std::string key = other + "#" + std::to_string(points);
            if (auto it = fonts.find(key); it != fonts.end() && it->second) {
                used = other;
                return it->second;
            }
            const std::string path = FileUtils::getInstance()->fullPathForFilename(other);
            std::string why;
            if (TTF_Font* font = path.empty() ? nullptr : openChecked(path, points, why)) {
                fonts[key] = font;
                used = other;
                return font;
            }
        }
        return nullptr;
    }

    void report(const std::string& what) {
        if (reported.insert(what).second)
            std::fprintf(stderr, "%s\n", what.c_str());
    }
};

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Moves the local origin to (x, y) in the space that m maps from, so offsets can be given in node
// units.
AffineTransform translated(const AffineTransform& m, float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return m.concat(t);
}

// The share of a line's free width that goes to its left: 0, a half or all of it.
float alignFactor(TextHAlignment h) {
    switch (h) {
        case TextHAlignment::CENTER:
            return 0.5f;
        case TextHAlignment::RIGHT:
            return 1.f;
        case TextHAlignment::LEFT:
            break;
    }
    return 0.f;
}

}  // namespace

struct Label::Cache {
    // Outline font: the open font (looked up once), the rendered text and where it sits in
    // the content box.
    TTF_Font* font = nullptr;
    bool fontLooked = false;
    Texture2D* text = nullptr;  // retained
    Vec2 textOffset;
    // A single line is measured at once but rendered only when it is first drawn, so a
    // counter that changes every frame costs nothing in headless runs and between draws.
    bool textPending = false;
    // Bitmap font: one quad per glyph, in node space.
    struct Glyph {
        Rect source;
        Vec2 origin;
        Size size;
        size_t page = 0;
    };
    std::vector<Glyph> glyphs;
    std::vector<Texture2D*> pages;  // retained, null where a page is missing

    // Lets go of every texture the label retained: reset() releases the text and the loop releases
    // the pages.
    ~Cache() {
        reset();
        for (Texture2D* p : pages)
            if (p)
                p->release();
    }
    // What a new text replaces; the font's pages stay (the font never changes).
    void reset() {
        if (text)
            text->release();
        text = nullptr;
        textPending = false;
        glyphs.clear();
    }
};

// Creates the Cache up front, since layout() and getGlyphCount() use it without a null check.
Label::Label() : cache_(std::make_unique<Cache>()) {
    Node::init();
    anchor_ = Vec2(0.5f, 0.5f);
}

// Defined here because unique_ptr needs the complete Cache type to delete it, and the header only
// declares that type.
Label::~Label() = default;

void Label::setFallbackFonts(std::vector<std::string> files) {
    FontLibrary::get().fallbacks = std::move(files);
}

// Drops only the sizes. The fonts stay open, so pointers held by labels remain valid.
void Label::purgeMeasuredTexts() {
    FontLibrary::get().measured.clear();
}

size_t Label::measuredTextCount() {
    size_t count = 0;
    for (const auto& [font, m] : FontLibrary::get().measured)
        count += m.sizes.size();
    return count;
}

// Fields are written directly and laid out once at the end; going through the setters would repeat
// the layout for each value. The label has its content size by the time it is returned.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, TextHAlignment h, TextVAlignment v) {
    auto* label = new Label();
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = h;
    label->vAlign_ = v;
    label->layout();
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                               TextHAlignment h, int maxLineWidth) {
    auto* label = new Label();
    label->text_ = text;
    label->fontFile_ = fntFile;
    label->hAlign_ = h;
    label->maxLineWidth_ = float(std::max(0, maxLineWidth));
    // A font that cannot be read leaves an empty label (logged by the loader), never a null.
    label->bmfont_ = BMFont::load(fntFile);
    // Must be set before layout(), which picks the bitmap or outline path by it.
    label->bitmap_ = true;
    label->layout();
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text) {
    setString(std::string_view(text));
}

void Label::setString(std::string_view text) {
    // Setting the same text again returns here, so a caller may set a counter on every frame
    // without causing a layout.
    if (text == text_)
        return;
    text_.assign(text);
    layout();
}

void Label::setTextColor(Color4B color) {
    textColor_ = color;
}

void Label::setColor(Color3B color) {
    Node::setColor(color);
}

void Label::setDimensions(float width, float height) {
    if (dimensions_ == Size(width, height))
        return;
    dimensions_ = Size(width, height);
    layout();
}

void Label::setAlignment(TextHAlignment h) {
    if (h == hAlign_)
        return;
    hAlign_ = h;
    layout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_)
        return;
    hAlign_ = h;
    vAlign_ = v;
    layout();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(0.f, width);
    if (width == maxLineWidth_)
        return;
    maxLineWidth_ = width;
    layout();
}

Size Label::getLaidOutSize() {
    if (dirty_)
        layout();
    return contentSize_;
}

// The reset must come first: layoutBitmap() appends to the glyph list, and an old text texture
// left in place would still be drawn.
void Label::layout() {
    dirty_ = false;
    cache_->reset();
    if (bitmap_)
        layoutBitmap();
    else
        layoutOutline();
}

// Finds the text's size, takes the content box from dimensions_ with the text filling in each side
// that is 0, and then places the text inside that box.
void Label::layoutOutline() {
    if (!cache_->fontLooked) {
        cache_->font = FontLibrary::get().open(fontFile_, fontSize_);
        cache_->fontLooked = true;
    }
    TTF_Font* font = cache_->font;
    Size box = dimensions_;
    if (!font) {
        setContentSize(box);
        return;
    }
    // Empty text keeps the height of one line and no width, so a label does not collapse
    // vertically while it has nothing to show.
    Size textSize(0.f, float(TTF_FontHeight(font)));
    if (!text_.empty()) {
        // The alignment is state of the shared TTF_Font, and another label may have changed it, so
        // it is set again before rendering. It matters for text of several lines; the block as a
        // whole is placed by textOffset.
        switch (hAlign_) {
            case TextHAlignment::LEFT:
                TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
                break;
            case TextHAlignment::CENTER:
                TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
                break;
            case TextHAlignment::RIGHT:
                TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
                break;
        }
        const Uint32 wrap = dimensions_.width > 0.f ? Uint32(dimensions_.width) : 0;
        int w = 0, h = 0;
        // Only unwrapped text without a newline can be measured alone. Anything else, or a failed
        // measurement, is rendered now because its size comes from the surface.
        if (wrap == 0 && text_.find('\n') == std::string::npos &&
            FontLibrary::get().measure(font, text_, w, h)) {
            textSize = Size(float(w), float(h));
            cache_->textPending = true;
        } else {
            textSize = renderOutline(wrap);
        }
    }
    if (box.width <= 0.f)
        box.width = textSize.width;
    if (box.height <= 0.f)
        box.height = textSize.height;
    // The offset is the text's lower left corner, with y going up. In a box 40 high, text 20 high
    // sits at y 20 for TOP, 10 for CENTER and 0 for BOTTOM.
    float y = box.height - textSize.height;  // top
    if (vAlign_ == TextVAlignment::CENTER)
        y *= 0.5f;
    else if (vAlign_ == TextVAlignment::BOTTOM)
        y = 0.f;
    // With a box 200 wide and text 120 wide, the free 80 gives x 0, 40 or 80 for LEFT, CENTER and
    // RIGHT.
    cache_->textOffset = Vec2((box.width - textSize.width) * alignFactor(hAlign_), y);
    setContentSize(box);
}

Size Label::renderOutline(unsigned wrap) {
    cache_->textPending = false;
    if (!cache_->fontLooked) {
        cache_->font = FontLibrary::get().open(fontFile_, fontSize_);
        cache_->fontLooked = true;
    }
    TTF_Font* font = cache_->font;
    if (!font)
        return Size();
    // Rendered in white: colour and opacity are applied when drawing, so changing them
    // never re-renders the text.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    if (!surface) {
        // A font damaged where the table check does not look: the text in the fallback.
        std::string used;
        const int points = std::max(1, int(std::lround(fontSize_)));
        if (TTF_Font* other = FontLibrary::get().openFallback(fontFile_, points, used)) {
            FontLibrary::get().report("text cannot be rendered in \"" + fontFile_ + "\" (" +
                                      TTF_GetError() + "); it is drawn in \"" + used + "\"");
            surface = TTF_RenderUTF8_Blended_Wrapped(other, text_.c_str(),
                                                     SDL_Color{255, 255, 255, 255}, wrap);
        }
    }
    if (!surface) {
        FontLibrary::get().report("text cannot be rendered: " + std::string(TTF_GetError()));
        return Size();
    }
    if (cache_->text)
        cache_->text->release();
    cache_->text = Texture2D::createFromSurface(surface, fontFile_,
                                                TextureCache::getInstance()->getRenderer());
    if (cache_->text)
        cache_->text->retain();
    const Size size(float(surface->w), float(surface->h));
    SDL_FreeSurface(surface);
    return size;
}

// Works in three passes: split the text into lines of code points, measure each line, then place
// the glyph quads. Characters the font lacks are skipped in the passes alike, so measured and
// drawn widths agree.
void Label::layoutBitmap() {
    if (!bmfont_) {
        setContentSize(dimensions_);
        return;
    }
    const BMFont& bm = *bmfont_;
    const BMFontData& font = bm.data();
    // A prev of 0 means the start of a line, where there is no pair to kern.
    auto advanceOf = [&](uint32_t prev, const BMFontChar& g, uint32_t c) {
        return g.xadvance + (prev != 0 ? bm.kerning(prev, c) : 0);
    };

    // The text as code points, one line after another (reused buffers: laying out a counter
    // allocates nothing).
    static auto* codePoints = new std::vector<uint32_t>();
    static auto* lineStarts = new std::vector<size_t>();  // with the end as the last entry
    static auto* widths = new std::vector<int>();
    codePoints->clear();
    // Line l spans lineStarts[l] up to lineStarts[l + 1]. For "ab\nc" the code points are a, b, c
    // and the starts end up as 0, 2, 3, which is two lines.
    lineStarts->assign(1, 0);
    const float maxWidth = maxLineWidth_ > 0.f ? maxLineWidth_ : dimensions_.width;
    if (maxWidth <= 0.f) {
        for (size_t i = 0; i < text_.size();) {
            uint32_t cp = 0;
            const size_t n = utf8SequenceLength(text_, i, &cp);
            i += n == 0 ? 1 : n;
            if (n == 0)
                cp = 0xFFFD;  // a broken byte shows as the replacement mark
            if (cp == '\n')
                lineStarts->push_back(codePoints->size());
            else
                codePoints->push_back(cp);
        }
    } else {
        auto widthOf = [&](const std::vector<uint32_t>& line) {
            int w = 0;
            uint32_t prev = 0;
            for (uint32_t c : line) {
                const BMFontChar* g = bm.glyph(c);
                if (!g)
                    continue;  // skipped when drawing too
                w += advanceOf(prev, *g, c);
                prev = c;
            }
            return w;
        };
        // Split into lines: at newlines, and where a line would pass the maximum width (at
        // the last space when there is one, else before the character that does not fit).
        std::vector<std::vector<uint32_t>> lines(1);
        for (uint32_t c : decodeUtf8(text_)) {
            if (c == '\n') {
                lines.emplace_back();
                continue;
            }
            std::vector<uint32_t>& line = lines.back();
            line.push_back(c);
            // A lone character stays even when it is wider than the limit; moving it on would only
            // leave an empty line behind.
            if (line.size() == 1 || float(widthOf(line)) <= maxWidth)
                continue;
            // A space that does not fit becomes the line break itself and is shown on neither
            // line.
            if (c == ' ') {
                line.pop_back();
                lines.emplace_back();
                continue;
            }
            // With room for four equal characters, "ab cd" overflows at d: the last space is
            // found, "cd" moves to the next line and "ab" remains, the space being dropped.
            // Without a space, "abcde" splits into "abcd" and "e".
            auto space = std::find(line.rbegin(), line.rend(), uint32_t(' '));
            std::vector<uint32_t> rest;
            if (space != line.rend()) {
                auto cut = space.base();  // just after the space
                rest.assign(cut, line.end());
                line.erase(cut - 1, line.end());
            } else {
                rest.push_back(c);
                line.pop_back();
            }
            lines.push_back(std::move(rest));
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                lineStarts->push_back(codePoints->size());
            codePoints->insert(codePoints->end(), lines[i].begin(), lines[i].end());
        }
    }
    lineStarts->push_back(codePoints->size());
    const size_t lineCount = lineStarts->size() - 1;

    widths->clear();
    int widest = 0;
    for (size_t l = 0; l < lineCount; ++l) {
        int w = 0;
        uint32_t prev = 0;
        for (size_t i = (*lineStarts)[l]; i < (*lineStarts)[l + 1]; ++i) {
            const uint32_t c = (*codePoints)[i];
            const BMFontChar* g = bm.glyph(c);
            if (!g)
                continue;  // skipped when drawing too
            w += advanceOf(prev, *g, c);
            prev = c;
        }
        widths->push_back(w);
        widest = std::max(widest, w);
    }
    const float lineHeight = float(font.lineHeight);
    Size box(dimensions_.width > 0.f ? dimensions_.width : float(widest),
             dimensions_.height > 0.f ? dimensions_.height : lineHeight * float(lineCount));

    // The pages are looked up once, when the label first lays text out.
    if (cache_->pages.empty())
        for (size_t p = 0; p < font.pages.size(); ++p) {
            const std::string& path = bm.pagePath(int(p));
            Texture2D* page = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path);
            // A missing page is stored as null rather than left out, so that a glyph's page number
            // still indexes the right entry.
            if (page)
                page->retain();
            cache_->pages.push_back(page);
        }

    const float textHeight = lineHeight * float(lineCount);
    // The y of the first line's top edge. For a box 100 high and text 40 high it is 100 for TOP,
    // 70 for CENTER and 40 for BOTTOM.
    float top = box.height;
    if (vAlign_ == TextVAlignment::CENTER)
        top = box.height - (box.height - textHeight) * 0.5f;
    else if (vAlign_ == TextVAlignment::BOTTOM)
        top = textHeight;
    for (size_t l = 0; l < lineCount; ++l) {
        float pen = (box.width - float((*widths)[l])) * alignFactor(hAlign_);
        const float lineTop = top - lineHeight * float(l);
        uint32_t prev = 0;
        for (size_t i = (*lineStarts)[l]; i < (*lineStarts)[l + 1]; ++i) {
            const uint32_t c = (*codePoints)[i];
            const BMFontChar* found = bm.glyph(c);
            if (!found)
                continue;
            const BMFontChar& g = *found;
            if (prev != 0)
                pen += float(bm.kerning(prev, c));
            // Characters without pixels, such as a usual space, get no quad but still move the pen
            // below.
            if (g.width > 0 && g.height > 0 && g.page >= 0 &&
                size_t(g.page) < cache_->pages.size()) {
                Cache::Glyph glyph;
                glyph.source = Rect(float(g.x), float(g.y), float(g.width), float(g.height));
                glyph.size = Size(float(g.width), float(g.height));
                // yoffset counts down from the line's top while node space goes up, so the lower
                // edge is lineTop - yoffset - height: 40 - 5 - 20 gives 15.
                glyph.origin =
                    Vec2(pen + float(g.xoffset), lineTop - float(g.yoffset) - float(g.height));
                glyph.page = size_t(g.page);
                cache_->glyphs.push_back(glyph);
            }
            pen += float(g.xadvance);
            prev = c;
        }
    }
    setContentSize(box);
}

size_t Label::getGlyphCount() const {
    return cache_->glyphs.size();
}

void Label::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (dirty_)
        layout();
    Node::visit(renderer, parentToWorld, parentOpacity);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) {
    // The two colours multiply per channel, with 255 leaving the other unchanged: 200 with 128
    // gives 200 * 128 / 255 = 100. Alpha combines the same way with the inherited opacity.
    const Color3B tint{uint8_t(textColor_.r * color_.r / 255),
                       uint8_t(textColor_.g * color_.g / 255),
                       uint8_t(textColor_.b * color_.b / 255)};
    const auto alpha = uint8_t(unsigned(opacity) * textColor_.a / 255);
    // No wrap width is needed, as only unwrapped single lines are left pending.
    if (cache_->textPending)
        renderOutline(0);
    // Only outline labels ever have this texture, so bitmap labels go on to the glyph loop.
    if (Texture2D* text = cache_->text) {
        const Size size = text->getContentSize();
        renderer.drawTexture(text, Rect(0.f, 0.f, size.width, size.height), size,
                             translated(nodeToWorld, cache_->textOffset.x, cache_->textOffset.y),
                             alpha, tint);
        return;
    }
    for (const Cache::Glyph& g : cache_->glyphs) {
        Texture2D* page = cache_->pages[g.page];
        if (page)
            renderer.drawTexture(page, g.source, g.size,
                                 translated(nodeToWorld, g.origin.x, g.origin.y), alpha, tint);
    }
}

}  // namespace engine
