/*
 * Turns the text of a .fnt file into glyph, kerning and page tables, and caches the finished font
 * by the name it was asked for. Loading resolves the path, splits each line into a tag and fields,
 * and stores the lines that pass their checks. It then builds full page paths and a direct table
 * for low code points. Failures are cached as well, as null, so they are reported once and not
 * tried again until the cache is purged.
 */
#include "engine/render/BMFont.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <sstream>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Utf8.h"

namespace engine {

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    // Each step consumes at least one byte, so the byte count is an upper bound on the code
    // points.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = utf8SequenceLength(text, i, &cp);
        out.push_back(n == 0 ? 0xFFFD : cp);  // a broken byte shows as the replacement mark
        i += n == 0 ? 1 : n;
    }
    return out;
}

namespace {

// One line of a .fnt file: its tag and its key=value pairs (values may be quoted).
struct FntLine {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> fields;

    const std::string* get(const char* key) const {
        for (const auto& [k, v] : fields)
            if (k == key)
                return &v;
        return nullptr;
    }
    // Succeeds only when the whole value is an integer. A missing key leaves out as it was, which
    // is how optional fields keep their defaults; "12px" returns false, though from_chars has
    // already stored 12.
    bool getInt(const char* key, int& out) const {
        const std::string* v = get(key);
        if (!v)
            return false;
        const char* first = v->data();
        const char* last = first + v->size();
        auto [ptr, ec] = std::from_chars(first, last, out);
        return ec == std::errc() && ptr == last;
    }
};

// For example, char id=65 x=10 gives the tag "char" and the fields id "65" and x "10". A key with
// no equals sign gets an empty value, and a value with no key is dropped.
FntLine splitLine(const std::string& line) {
    FntLine out;
    size_t i = 0;
    const size_t n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
    };
    skipSpace();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        out.tag += line[i++];
    while (true) {
        skipSpace();
        if (i >= n)
            break;
        std::string key;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            key += line[i++];
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                // Blanks belong to a quoted value, as in face="Open Sans". There is no escape for
                // a quote, and an unclosed one runs to the end of the line.
                while (i < n && line[i] != '"')
                    value += line[i++];
                if (i < n)
                    ++i;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    value += line[i++];
            }
        }
        if (!key.empty())
            out.fields.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

}  // namespace

namespace {

// Glyph metrics and kerning in pixels: a larger one is a damaged line, and a label adds them up
// across its text in an int.
constexpr int kMaxMetric = 32767;

bool withinMetric(std::initializer_list<int> values) {
    for (int v : values)
        if (v < -kMaxMetric || v > kMaxMetric)
            return false;
    return true;
}

}  // namespace

std::optional<BMFontData> parseBMFont(const std::string& text) {
    BMFontData data;
    bool haveCommon = false;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        const FntLine line = splitLine(raw);
        if (line.tag == "info") {
            if (const std::string* face = line.get("face"))
                data.face = *face;
            line.getInt("size", data.size);
        } else if (line.tag == "common") {
            // A common line without a line height does not count, so a file with no other one is
            // rejected at the end.
            if (!line.getInt("lineHeight", data.lineHeight))
                continue;
            line.getInt("base", data.base);
            line.getInt("scaleW", data.scaleW);
            line.getInt("scaleH", data.scaleH);
            haveCommon = true;
        } else if (line.tag == "page") {
            int id = 0;
            const std::string* file = line.get("file");
            // Page ids beyond a sane count are malformed, not a reason to allocate.
            if (!line.getInt("id", id) || !file || file->empty() || id < 0 || id > 255)
                continue;
            // Pages may arrive in any order: id 2 first makes three entries, with 0 and 1 empty
            // until their own lines fill them.
            if (data.pages.size() <= size_t(id))
                data.pages.resize(size_t(id) + 1);
            data.pages[size_t(id)] = *file;
        } else if (line.tag == "char") {
            int id = 0;
            BMFontChar c;
            // The code, position, size and advance are required; offsets and page fall back to 0
            // when absent.
            if (!line.getInt("id", id) || id < 0 || !line.getInt("x", c.x) ||
                !line.getInt("y", c.y) || !line.getInt("width", c.width) ||
                !line.getInt("height", c.height) || !line.getInt("xadvance", c.xadvance))
                continue;
            line.getInt("xoffset", c.xoffset);
            line.getInt("yoffset", c.yoffset);
            line.getInt("page", c.page);
            // Offsets and advance may be negative, but a size may not. A later line for the same
            // code replaces the earlier glyph.
            if (c.width < 0 || c.height < 0 ||
                !withinMetric({c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance}))
                continue;
            data.chars[uint32_t(id)] = c;
        } else if (line.tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!line.getInt("first", first) || !line.getInt("second", second) ||
                !line.getInt("amount", amount) || first < 0 || second < 0 ||
                !withinMetric({amount}))
                continue;
            // The pair is ordered, so kerning for A then V says nothing about V then A.
            data.kernings[{uint32_t(first), uint32_t(second)}] = amount;
        }
    }
    bool anyPage = false;
    // Gaps left by resizing are empty names, so a non-empty list alone does not prove there is a
    // page.
    for (const auto& p : data.pages)
        anyPage = anyPage || !p.empty();
    if (!haveCommon || !anyPage)
        return std::nullopt;
    return data;
}

namespace {

std::map<std::string, std::shared_ptr<BMFont>>& fontCache() {
    // Never destroyed, like the texture cache.
    static auto* cache = new std::map<std::string, std::shared_ptr<BMFont>>();
    return *cache;
}

}  // namespace

std::shared_ptr<BMFont> BMFont::load(const std::string& fntFile) {
    auto& cache = fontCache();
    // A hit may be a null left by an earlier failure, so callers have to check the result either
    // way.
    if (auto it = cache.find(fntFile); it != cache.end())
        return it->second;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fntFile);
    if (path.empty()) {
        std::fprintf(stderr, "bitmap font not found: \"%s\"\n", fntFile.c_str());
        cache[fntFile] = nullptr;
        return nullptr;
    }
    std::optional<BMFontData> data = parseBMFont(files->getStringFromFile(path));
    if (!data) {
        std::fprintf(stderr, "bitmap font \"%s\" has no common line or no page\n", path.c_str());
        cache[fntFile] = nullptr;
        return nullptr;
    }
    auto font = std::make_shared<BMFont>();
    font->data_ = std::move(*data);
    // Absolute, so the page is found as it is and not looked up again in the search paths
    // (the resource root may be given relative to the working directory).
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::string dir =
        (error ? std::filesystem::path(path) : absolute).parent_path().string() + "/";
    // Empty names keep their place so that the index still equals the page id used by the glyphs.
    for (const std::string& page : font->data_.pages)
        font->pagePaths_.push_back(page.empty() ? std::string() : dir + page);
    // These pointers aim at map nodes inside the font's own data, so the table is filled only
    // after the data has been moved in, and the glyph map must not lose or replace entries
    // afterwards.
    for (const auto& [c, glyph] : font->data_.chars)
        if (c < kDirect)
            font->direct_[c] = &glyph;
    cache[fntFile] = font;
    return font;
}

// Labels that share a font keep it alive through their own pointer; the next load of any name,
// failed ones included, reads the file again.
void BMFont::purgeCache() {
    fontCache().clear();
}

// Parsing does not check a glyph's page number against the page list, so an unknown page yields an
// empty path here. The static string gives the returned reference something lasting to refer to.
const std::string& BMFont::pagePath(int page) const {
    static const std::string none;
    if (page < 0 || size_t(page) >= pagePaths_.size())
        return none;
    return pagePaths_[size_t(page)];
}

}  // namespace engine
