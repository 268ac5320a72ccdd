#pragma once
// Text in an outline font (SDL2_ttf, any script the font covers, Korean included) or in a
// bitmap font (AngelCode BMFont text format). The text texture is rebuilt only when the text,
// font or colour changes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class BMFont;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, Size dimensions = Size(),
                                TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP);
    // maxLineWidth 0 = no wrapping.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment h = TextHAlignment::LEFT, int maxLineWidth = 0);
    ~Label() override;

    const char* typeName() const override { return "Label"; }

    void setString(const std::string& text);
    // The same for text that is not a std::string (a counter formatted into a buffer): no
    // string is made unless the text changed.
    void setString(std::string_view text);
    void setString(const char* text) { setString(std::string_view(text ? text : "")); }
    const std::string& getString() const { return text_; }
    // Outline labels: the glyph colour. Bitmap labels: a tint over the atlas colours.
    void setTextColor(Color4B color);
    void setColor(Color3B color) override;
    void setDimensions(float width, float height);
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setMaxLineWidth(float width);
    // True for labels made with createWithBMFont, even when the font file could not be read.
    bool isBitmapFont() const { return bitmap_; }
    // Bitmap labels: the number of glyph quads laid out (tests, the scene dump).
    size_t getGlyphCount() const;
    const std::string& getFontFile() const { return fontFile_; }

    // Content size follows the text; asking for it lays the text out if needed.
    Size getLaidOutSize();

    // Single lines of outline text are measured once per font and the sizes kept (a few
    // thousand texts a font at most). Director::purgeCachedData drops them with the unused
    // pictures, so what a battle's changing numbers filled goes when the battle does.
    static void purgeMeasuredTexts();
    // The outline fonts, in order, that text is drawn in when its own font cannot be opened or
    // is damaged (named once on standard error), so that text never simply disappears.
    static void setFallbackFonts(std::vector<std::string> files);
    // How many measured texts are kept, over all fonts.
    static size_t measuredTextCount();

    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               uint8_t parentOpacity) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;

private:
    Label();
    void layout();
    void layoutOutline();
    void layoutBitmap();
    // Renders the outline text into the cache and answers its size in pixels.
    Size renderOutline(unsigned wrap);

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.f;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    float maxLineWidth_ = 0.f;
    Color4B textColor_{255, 255, 255, 255};
    std::shared_ptr<BMFont> bmfont_;
    struct Cache;
    std::unique_ptr<Cache> cache_;
    bool dirty_ = true;
    bool bitmap_ = false;
};

}  // namespace engine
