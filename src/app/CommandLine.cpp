#include "app/CommandLine.h"

#include <charconv>

namespace {

bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return !s.empty() && ec == std::errc() && p == e && out >= lo && out <= hi;
}

bool parseWindow(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos)
        return false;
    long long a = 0, b = 0;
    // Large enough for any screen, small enough that the renderer can allocate it.
    if (!parseInt(s.substr(0, x), 1, 16384, a) || !parseInt(s.substr(x + 1), 1, 16384, b))
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool parseDate(const std::string& s, engine::LocalDate& out) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    long long y = 0, m = 0, d = 0;
    if (!parseInt(s.substr(0, 4), 1, 9999, y) || !parseInt(s.substr(5, 2), 1, 12, m) ||
        !parseInt(s.substr(8, 2), 1, 31, d))
        return false;
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] || (m == 2 && d == 29 && !leap))
        return false;
    out = {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
    return true;
}

// "M_L": map and level as whole numbers (map 0 = a challenge mode).
bool isStageText(const std::string& s) {
    const size_t u = s.find('_');
    if (u == std::string::npos)
        return false;
    long long a = 0, b = 0;
    return parseInt(s.substr(0, u), 0, 999, a) && parseInt(s.substr(u + 1), 0, 999, b);
}

// "http://" or "https://", a host, and no blanks or control characters that could split the
// request line.
bool isServiceUrl(const std::string& s) {
    const size_t scheme = s.rfind("http://", 0) == 0 ? 7 : s.rfind("https://", 0) == 0 ? 8 : 0;
    if (scheme == 0 || s.size() <= scheme || s[scheme] == '/' || s.size() > 2000)
        return false;
    for (unsigned char c : s)
        if (c <= ' ' || c == 0x7F)
            return false;
    return true;
}

}  // namespace

std::string languageFromLocale(const char* locale) {
    std::string code = locale ? locale : "";
    const size_t cut = code.find_first_of("_.@");
    if (cut != std::string::npos)
        code.resize(cut);
    if (code.empty() || code == "C" || code == "POSIX")
        return "en";
    return code;
}

std::string usageText() {
    return "usage: vardelune [options]\n"
           "  --window WxH         window size in pixels (default 960x640)\n"
           "  --fullscreen         start in fullscreen (F11 toggles)\n"
           "  --data-dir DIR       where saves live (default: the per-user data directory)\n"
           "  --assets DIR         the game's assets (default: beside the program, else the\n"
           "                       installed share directory)\n"
           "  --lang CODE          language code handed to the game (default: from LANG)\n"
           "  --help               show this text\n"
           "  --version            show the version\n"
           "  --headless --script FILE [--seed N] [--date YYYY-MM-DD] [--stage M_L]\n"
           "                       run a script without a window; exit 0 at its end, 2 on a\n"
           "                       malformed line\n"
           "  --seed N             seed of the random numbers\n"
           "  --date YYYY-MM-DD    the local date the game sees\n"
           "  --stage M_L          open the battle of map M, level L at once\n"
           "  --analytics-log FILE write the analytics calls to FILE\n"
           "  --ranking-url URL    base address of the ranking service (default: the\n"
           "                       vardelune-rankd of this machine, on its default port)\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args, const char* langEnv) {
    CommandLine cl;
    cl.language = languageFromLocale(langEnv);
    bool headless = false, help = false, version = false;
    auto fail = [&](std::string what) {
        CommandLine bad;
        bad.mode = CommandLine::Mode::Error;
        bad.error = std::move(what);
        return bad;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        if (flag.rfind("--", 0) == 0) {
            if (const size_t eq = flag.find('='); eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag.resize(eq);
            }
        }
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        auto noValue = [&] { return !inlineValue.has_value(); };
        std::string v;

        if (flag == "--window") {
            if (!value(v))
                return fail("--window needs WxH");
            if (!parseWindow(v, cl.windowWidth, cl.windowHeight))
                return fail("--window needs WxH, got '" + v + "'");
        } else if (flag == "--fullscreen" && noValue()) {
            cl.fullscreen = true;
        } else if (flag == "--data-dir" || flag == "--assets" || flag == "--script" ||
                   flag == "--analytics-log") {
            if (!value(v) || v.empty())
                return fail(flag + " needs a path");
            (flag == "--data-dir" ? cl.dataDir
             : flag == "--assets" ? cl.assets
             : flag == "--script" ? cl.script
                                  : cl.analyticsLog) = v;
        } else if (flag == "--ranking-url") {
            if (!value(v))
                return fail("--ranking-url needs a URL");
            if (!isServiceUrl(v))
                return fail("--ranking-url needs an http:// or https:// address, got '" + v + "'");
            cl.rankingUrl = v;
        } else if (flag == "--lang") {
            if (!value(v) || v.empty())
                return fail("--lang needs a language code");
            cl.language = v;
        } else if (flag == "--help" && noValue()) {
            help = true;
        } else if (flag == "--version" && noValue()) {
            version = true;
        } else if (flag == "--headless" && noValue()) {
            headless = true;
        } else if (flag == "--demo" && noValue()) {
            cl.demo = true;
        } else if (flag == "--seed") {
            // Seeds are taken as unsigned 64-bit values; a negative text is a typing mistake.
            uint64_t seed = 0;
            if (!value(v))
                return fail("--seed needs a number");
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (v.empty() || ec != std::errc() || p != v.data() + v.size())
                return fail("--seed needs a whole number of at least 0, got '" + v + "'");
            cl.seed = seed;
        } else if (flag == "--date") {
            engine::LocalDate d;
            if (!value(v))
                return fail("--date needs YYYY-MM-DD");
            if (!parseDate(v, d))
                return fail("--date needs a real date as YYYY-MM-DD, got '" + v + "'");
            cl.date = d;
        } else if (flag == "--stage") {
            if (!value(v))
                return fail("--stage needs M_L");
            if (!isStageText(v))
                return fail("--stage needs map and level as M_L, got '" + v + "'");
            cl.stage = v;
        } else {
            return fail("unknown option '" + args[i] + "'");
        }
    }

    if (help) {
        cl.mode = CommandLine::Mode::Help;
    } else if (version) {
        cl.mode = CommandLine::Mode::Version;
    } else if (headless) {
        if (cl.script.empty())
            return fail("--headless needs --script FILE");
        cl.mode = CommandLine::Mode::Headless;
    } else if (!cl.script.empty()) {
        return fail("--script needs --headless");
    }
    return cl;
}
