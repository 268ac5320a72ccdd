#include "engine/render/LabelFit.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Utf8.h"
#include "engine/render/Label.h"

namespace engine {

namespace {

// Marks that belong to the character before them: combining accents, the vowel and final
// consonant jamo of a decomposed Hangul syllable, variation selectors. A cut never falls
// between a character and these.
bool joinsPrevious(uint32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1160 && cp <= 0x11FF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) ||
           (cp >= 0xD7B0 && cp <= 0xD7FF) || cp == 0x200D;
}

// The text split into whole characters (each a code point with the marks that follow it).
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    bool joinNext = false;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t n = utf8SequenceLength(text, i, &cp);
        if (n == 0) {
            n = 1;  // a stray byte stands alone
            cp = 0xFFFD;
        }
        const std::string piece = text.substr(i, n);
        if (!out.empty() && (joinNext || joinsPrevious(cp)))
            out.back() += piece;
        else
            out.push_back(piece);
        joinNext = cp == 0x200D;  // a joiner glues the next character on as well
        i += n;
    }
    return out;
}

std::string cutCharacters(const std::vector<std::string>& chars, size_t keep, TextCut cut,
                          const std::string& ellipsis) {
    keep = std::min(keep, chars.size());
    std::string out;
    if (cut == TextCut::Start) {
        out = ellipsis;
        for (size_t i = chars.size() - keep; i < chars.size(); ++i)
            out += chars[i];
        return out;
    }
    for (size_t i = 0; i < keep; ++i)
        out += chars[i];
    // No dangling space before the ellipsis.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out + ellipsis;
}

// Bitmap fonts may have no ellipsis glyph; three full stops read the same.
std::string ellipsisFor(Label* label) {
    static const std::string kEllipsis = "\xE2\x80\xA6";  // U+2026
    if (!label->isBitmapFont())
        return kEllipsis;
    label->setString(kEllipsis);
    return label->getGlyphCount() > 0 ? kEllipsis : std::string("...");
}

}  // namespace

std::string cutWithEllipsis(const std::string& text, size_t keep, TextCut cut,
                            const std::string& ellipsis) {
    return cutCharacters(characters(text), keep, cut, ellipsis);
}

LabelFitResult setFittedString(Label* label, const std::string& text, Size box,
                               LabelFitOptions options) {
    LabelFitResult result;
    if (!label)
        return result;
    const float maxScale = std::max(options.maxScale, 0.f);
    const float minScale = std::clamp(options.minScale, 0.f, maxScale);
    label->setString(text);
    if (text.empty()) {
        result.scale = maxScale;
        label->setScale(maxScale);
        return result;
    }
    const Size size = label->getLaidOutSize();
    float widthScale = maxScale, heightScale = maxScale;
    if (size.width > 0.f)
        widthScale = box.width / size.width;
    if (size.height > 0.f)
        heightScale = box.height / size.height;
    result.scale = std::clamp(std::min(widthScale, heightScale), 0.f, maxScale);
    if (result.scale >= minScale) {
        label->setScale(result.scale);
        return result;
    }

    // Too long even at the smallest scale: keep as many whole characters as fit there.
    result.scale = std::min(minScale, std::max(heightScale, 0.f));
    if (size.width * result.scale <= box.width) {
        label->setScale(result.scale);  // only the height kept it small
        return result;
    }
    result.cut = true;
    const std::vector<std::string> chars = characters(text);
    const std::string ellipsis = ellipsisFor(label);
    auto fits = [&](size_t keep) {
        label->setString(cutCharacters(chars, keep, options.cut, ellipsis));
        return label->getLaidOutSize().width * result.scale <= box.width;
    };
    size_t lo = 0, hi = chars.size();  // fits(lo) is assumed; the whole text does not fit
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    label->setString(cutCharacters(chars, lo, options.cut, ellipsis));
    label->setScale(result.scale);
    return result;
}

}  // namespace engine
