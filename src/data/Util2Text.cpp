// The text helpers of Util2 (its layout part lives in app/Util2.cpp).

#include "app/Util2.h"
#include "data/PList.h"
#include "engine/platform/Clock.h"

// Collects the text between delimiters from left to right. "a__b" split on "_" gives "a", "", "b"
// with keepEmpty and "a", "b" without; readers that go by position, such as StageKey::parse, need
// the empty tokens.
std::vector<std::string> Util2::split(const std::string& text, const std::string& delimiter,
                                      bool keepEmpty) {
    // An empty delimiter would be found at start each time without advancing it, and the loop
    // would not end.
    if (delimiter.empty())
        return {text};
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(delimiter, start);
        const std::size_t end = found == std::string::npos ? text.size() : found;
        std::string token = text.substr(start, end - start);
        if (keepEmpty || !token.empty())
            tokens.push_back(std::move(token));
        // Tested after the token is stored, so the text behind the last delimiter is kept too.
        if (found == std::string::npos)
            return tokens;
        start = found + delimiter.size();
    }
}

std::string Util2::stringByReplacingOccurrencesOfString(const std::string& text,
                                                        const std::string& target,
                                                        const std::string& replacement) {
    if (target.empty())
        return text;
    // Counting the matches first gives the exact final size: replacing "_" by "--" in "a_b_c"
    // reserves 5 - 2 + 4 = 7.
    std::size_t count = 0;
    for (std::size_t at = text.find(target); at != std::string::npos;
         at = text.find(target, at + target.size()))
        ++count;
    std::string out;
    out.reserve(text.size() - count * target.size() + count * replacement.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(target); at != std::string::npos;
         at = text.find(target, start)) {
        out.append(text, start, at - start);
        out += replacement;
        // The search goes on in the source text behind the match, so a replacement that contains
        // the target is not replaced again. twoDigits below relies on this when it turns "7" into
        // "07".
        start = at + target.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string Util2::getStringFromDate() {
    const engine::LocalDate today = engine::localDate();
    // A one-digit number d becomes "0d"; two digits stay as they are.
    const auto twoDigits = [](int n) {
        std::string text = format_string("%d", n);
        if (text.size() == 1)
            text = stringByReplacingOccurrencesOfString(text, text, "0" + text);
        return text;
    };
    // Month and day come first, without separators: month 3 and day 5 give "0305", followed by the
    // year.
    return format_string("%s%s%d", twoDigits(today.month).c_str(), twoDigits(today.day).c_str(),
                         today.year);
}
