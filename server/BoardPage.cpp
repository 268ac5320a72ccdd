#include "server/BoardPage.h"

#include <array>
#include <cstdio>

namespace rankd {

namespace {

constexpr std::array<const char*, kModeCount> kModeNames = {"normal", "speed", "heavy", "hard"};
constexpr std::array<const char*, kModeCount> kModeTitles = {"Normal", "Speed", "Heavy", "Hard"};

// The ranking screen's colours: the purple of its background, the row frames (gold, silver,
// bronze, lavender), orange scores, grey rank numbers, yellow titles.
constexpr char kStyle[] =
    "*{box-sizing:border-box}"
    "body{margin:0;min-height:100vh;font-family:'Noto Sans KR','Noto Sans',system-ui,sans-serif;"
    "color:#fff;background:#2a1f4e repeating-conic-gradient(from 0deg at 50% 110%,"
    "#2b2050 0deg 6deg,#3a2c66 6deg 12deg) fixed}"
    "main{max-width:760px;margin:0 auto;padding:12px 10px 32px}"
    "h1{margin:8px 0 4px;font-size:1.5rem;color:#feed53;text-align:center;"
    "text-shadow:0 2px 0 #2a1f4e}"
    "nav{display:flex;gap:6px;justify-content:center;flex-wrap:wrap;margin:10px 0 14px}"
    "nav a{padding:6px 14px;border-radius:16px;border:2px solid #9b8bb8;color:#fff;"
    "text-decoration:none;background:#3a2d55;font-size:.95rem}"
    "nav a[aria-current]{background:#feed53;border-color:#feed53;color:#2a1f4e;font-weight:bold}"
    "ol{list-style:none;margin:0;padding:0}"
    "li{display:flex;align-items:center;gap:10px;margin:6px 0;padding:6px 10px 6px 6px;"
    "border-radius:12px;border:3px solid #9b8bb8;background:#332850;"
    "box-shadow:0 2px 0 #1d1538}"
    "li.r1{border-color:#f0c850;background:#4d3c1f}"
    "li.r2{border-color:#c9cfd8;background:#3b3f4c}"
    "li.r3{border-color:#d08a4a;background:#4a2f22}"
    ".rank{flex:0 0 2.2em;height:2.2em;line-height:2.2em;text-align:center;font-size:1.15rem;"
    "color:#a0a0a0;font-weight:bold}"
    "li.r1 .rank,li.r2 .rank,li.r3 .rank{color:#2a1f4e;background:#feed53;border-radius:50%}"
    "li.r2 .rank{background:#e4e8ee}li.r3 .rank{background:#e9a66a}"
    ".flag{flex:0 0 2.2em;text-align:center;font-size:1.5rem;line-height:1}"
    ".flag small{display:block;font-size:.6rem;color:#c8bde0;margin-top:2px}"
    ".who{flex:1 1 auto;min-width:0}"
    ".name{display:block;font-size:1.05rem;overflow:hidden;text-overflow:ellipsis;"
    "white-space:nowrap}"
    ".score{display:block;color:#ffa000;font-size:1.1rem;font-weight:bold}"
    ".heroes{flex:0 1 auto;display:flex;gap:4px;flex-wrap:wrap;justify-content:flex-end}"
    ".heroes span{font-size:.75rem;padding:2px 6px;border-radius:8px;background:#2a1f4e;"
    "color:#feed53;white-space:nowrap}"
    "p.empty{text-align:center;color:#c8bde0}"
    "@media (max-width:480px){.heroes{display:none}h1{font-size:1.25rem}}";

// A hero record's level, field 5 of "a/b/c/d/e/f/g/h"; "" when it has none.
std::string levelOf(std::string_view record) {
    for (int field = 0; field < 5; ++field) {
        const size_t slash = record.find('/');
        if (slash == std::string_view::npos)
            return {};
        record.remove_prefix(slash + 1);
    }
    return std::string(record.substr(0, record.find('/')));
}

}  // namespace

int modeForPagePath(std::string_view path) {
    if (path == "/")
        return 1;
    constexpr std::string_view prefix = "/board/";
    if (path.substr(0, prefix.size()) != prefix)
        return 0;
    const std::string_view which = path.substr(prefix.size());
    for (int m = 1; m <= kModeCount; ++m)
        if (which == kModeNames[static_cast<size_t>(m - 1)] || which == std::to_string(m))
            return m;
    return 0;
}

std::string htmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string flagOf(std::string_view country) {
    const bool letters = country.size() == 2 && country[0] >= 'A' && country[0] <= 'Z' &&
                         country[1] >= 'A' && country[1] <= 'Z';
    if (!letters || country == "ZZ")
        return "\xF0\x9F\x8C\x90";  // U+1F310, a globe
    std::string flag;
    for (char c : country) {
        // U+1F1E6 (regional indicator A) onwards: F0 9F 87 A6 + letter.
        flag += "\xF0\x9F\x87";
        flag += static_cast<char>(0xA6 + (c - 'A'));
    }
    return flag;
}

std::string entityTag(std::string_view page) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : page) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(h));
    return text;
}

std::string boardPage(int mode, const std::vector<BoardRow>& rows) {
    const std::string title = std::string(kModeTitles[static_cast<size_t>(mode - 1)]);
    std::string page;
    page.reserve(4096 + rows.size() * 400);
    page +=
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        "<title>Vardelune: " +
        title + " challenge ranking</title><style>" + kStyle + "</style></head><body><main>";
    page += "<h1>" + title + " challenge</h1><nav>";
    for (int m = 1; m <= kModeCount; ++m) {
        page += "<a href=\"/board/" + std::string(kModeNames[static_cast<size_t>(m - 1)]) + "\"";
        if (m == mode)
            page += " aria-current=\"page\"";
        page += ">" + std::string(kModeTitles[static_cast<size_t>(m - 1)]) + "</a>";
    }
    page += "</nav>";
    if (rows.empty())
        page += "<p class=\"empty\">No scores yet. Be the first!</p>";
    else
        page += "<ol>";
    int rank = 0;
    for (const BoardRow& row : rows) {
        ++rank;
        const std::string r = std::to_string(rank);
        page += "<li" + std::string(rank <= 3 ? " class=\"r" + r + "\"" : "") +
                "><span class=\"rank\">" + r + "</span><span class=\"flag\">" +
                flagOf(row.country) +
                (flagOf(row.country) == flagOf("ZZ")
                     ? ""
                     : "<small>" + htmlEscaped(row.country) + "</small>") +
                "</span><span class=\"who\"><span class=\"name\">" + htmlEscaped(row.name) +
                "</span><span class=\"score\">" + std::to_string(row.score) + "</span></span>";
        if (!row.heroes.empty()) {
            page += "<span class=\"heroes\">";
            std::string_view heroes = row.heroes;
            while (!heroes.empty()) {
                const size_t caret = heroes.find('^');
                const std::string level = levelOf(heroes.substr(0, caret));
                if (!level.empty())
                    page += "<span>Lv." + htmlEscaped(level) + "</span>";
                if (caret == std::string_view::npos)
                    break;
                heroes.remove_prefix(caret + 1);
            }
            page += "</span>";
        }
        page += "</li>";
    }
    if (!rows.empty())
        page += "</ol>";
    page += "</main></body></html>\n";
    return page;
}

}  // namespace rankd
