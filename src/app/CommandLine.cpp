#include "app/CommandLine.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace {

// Reads the whole of s as a decimal number within lo..hi. from_chars skips no blanks and takes no
// plus sign, and p == e refuses leftovers, so "12x" fails. A number outside the range has already
// been written to out, so callers use out only after true.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return !s.empty() && ec == std::errc() && p == e && out >= lo && out <= hi;
}

// Splits at the first x, so "960x640x2" leaves "640x2" for the height and is refused. w and h are
// written only when both numbers pass.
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
    // The length test comes first so that s[4] and s[7] exist; it also demands leading zeros, as
    // in "2024-03-05".
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    long long y = 0, m = 0, d = 0;
    if (!parseInt(s.substr(0, 4), 1, 9999, y) || !parseInt(s.substr(5, 2), 1, 12, m) ||
        !parseInt(s.substr(8, 2), 1, 31, d))
        return false;
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February has 29 in the table, so the leap test decides that one day: 2023-02-29 fails, as
    // does 1900-02-29, while 2000-02-29 passes through the 400 rule.
    if (d > kDays[m - 1] || (m == 2 && d == 29 && !leap))
        return false;
    out = {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
    return true;
}

// "M_L": map and level as whole numbers (map 0 = a challenge mode).
bool parseStage(const std::string& s, int& map, int& level) {
    const size_t u = s.find('_');
    if (u == std::string::npos)
        return false;
    long long a = 0, b = 0;
    if (!parseInt(s.substr(0, u), 0, 999, a) || !parseInt(s.substr(u + 1), 0, 999, b))
        return false;
    map = int(a);
    level = int(b);
    return true;
}

// A host name of letters, digits and "-._~" (percent-escapes allowed), or an IPv4 address.
bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253)
        return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '%')
            return false;
    return true;
}

// "[...]": an IPv6 address (hex digits, ':' and the '.' of an IPv4 tail), with a "%zone".
bool isBracketedAddress(std::string_view host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']')
        return false;
    const std::string_view inside = host.substr(1, host.size() - 2);
    const size_t zone = inside.find('%');
    const std::string_view address = inside.substr(0, zone);
    if (address.find(':') == std::string_view::npos)
        return false;
    for (unsigned char c : address)
        if (!std::isxdigit(c) && c != ':' && c != '.')
            return false;
    return zone == std::string_view::npos || isHostName(inside.substr(zone + 1));
}

// "http://" or "https://", a host (a name, an IPv4 address or a bracketed IPv6 one), an
// optional port from 1 to 65535, and no blanks or control characters that could split the
// request line.
bool isServiceUrl(const std::string& s) {
    const size_t scheme = s.rfind("http://", 0) == 0 ? 7 : s.rfind("https://", 0) == 0 ? 8 : 0;
    if (scheme == 0 || s.size() <= scheme || s.size() > 2000)
        return false;
    for (unsigned char c : s)
        if (c <= ' ' || c == 0x7F)
            return false;
    const size_t end = s.find_first_of("/?#", scheme);
    std::string_view authority = std::string_view(s).substr(scheme, end - scheme);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);  // user:password@ is the transport's business
    std::string_view host = authority;
    std::string_view port;
    const size_t bracket = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        long long number = 0;
        if (!parseInt(std::string(port), 1, 65535, number))
            return false;
    }
    return !host.empty() && (host.front() == '[' ? isBracketedAddress(host) : isHostName(host));
}

}  // namespace

std::string languageFromLocale(const char* locale) {
    std::string code = locale ? locale : "";
    // The cut comes before the comparison, so "C.UTF-8" becomes "C" and answers "en".
    const size_t cut = code.find_first_of("_.@");
    if (cut != std::string::npos)
        code.resize(cut);
    if (code.empty() || code == "C" || code == "POSIX")
        return "en";
    return code;
}

// Written by hand apart from kValuedFlags and takeSwitch: a flag added there needs its line here
// too.
std::string usageText() {
    return "usage: vardelune [options]\n"
           "  --window WxH         window size in pixels (default 960x640)\n"
           "  --fullscreen         start in fullscreen (F11 toggles)\n"
           "  --stretch            fill the window whatever its shape (default: keep the\n"
           "                       picture's 3:2 shape, with bars at the sides)\n"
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
           "  --demo               open the factory demo screen instead of the game\n"
           "  --ranking-url URL    base address of the ranking service (default: the\n"
           "                       vardelune-rankd of this machine, on its default port)\n";
}

namespace {

// How a flag's value is read; answers what is wrong with it, empty when it was taken.
using TakeValue = std::string (*)(CommandLine& cl, const std::string& value);

std::string takeWindow(CommandLine& cl, const std::string& v) {
    if (!parseWindow(v, cl.windowWidth, cl.windowHeight))
        return "--window needs WxH, got '" + v + "'";
    cl.windowGiven = true;
    return "";
}

std::string takeSeed(CommandLine& cl, const std::string& v) {
    // Seeds are taken as unsigned 64-bit values; a negative text is a typing mistake.
    uint64_t seed = 0;
    // from_chars accepts no minus sign for an unsigned type, and 18446744073709551616, one past
    // the largest seed, is reported as out of range.
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size())
        return "--seed needs a whole number of at least 0, got '" + v + "'";
    cl.seed = seed;
    return "";
}

std::string takeDate(CommandLine& cl, const std::string& v) {
    engine::LocalDate d;
    if (!parseDate(v, d))
        return "--date needs a real date as YYYY-MM-DD, got '" + v + "'";
    cl.date = d;
    return "";
}

std::string takeStage(CommandLine& cl, const std::string& v) {
    if (!parseStage(v, cl.stageMap, cl.stageLevel))
        return "--stage needs map and level as M_L, got '" + v + "'";
    cl.stage = v;
    return "";
}

std::string takeRankingUrl(CommandLine& cl, const std::string& v) {
    if (!isServiceUrl(v))
        return "--ranking-url needs an http:// or https:// address with a host and at most a "
               "port from 1 to 65535, got '" +
               v + "'";
    cl.rankingUrl = v;
    return "";
}

// The flags with a value: the message when it is missing, and either the text field that keeps
// it as it is (an empty text counts as missing) or how it is read.
struct ValuedFlag {
    const char* name;
    const char* missing;
    // Exactly one of text and take is set in each row; parseCommandLine calls take whenever text
    // is null.
    std::string CommandLine::*text;
    TakeValue take;
};
const ValuedFlag kValuedFlags[] = {
    {"--window", "--window needs WxH", nullptr, takeWindow},
    {"--data-dir", "--data-dir needs a path", &CommandLine::dataDir, nullptr},
    {"--assets", "--assets needs a path", &CommandLine::assets, nullptr},
    {"--script", "--script needs a path", &CommandLine::script, nullptr},
    {"--analytics-log", "--analytics-log needs a path", &CommandLine::analyticsLog, nullptr},
    {"--lang", "--lang needs a language code", &CommandLine::language, nullptr},
    {"--seed", "--seed needs a number", nullptr, takeSeed},
    {"--date", "--date needs YYYY-MM-DD", nullptr, takeDate},
    {"--stage", "--stage needs M_L", nullptr, takeStage},
    {"--ranking-url", "--ranking-url needs a URL", nullptr, takeRankingUrl},
};

const ValuedFlag* valuedFlag(const std::string& name) {
    for (const ValuedFlag& f : kValuedFlags)
        if (name == f.name)
            return &f;
    return nullptr;
}

// The flags without a value; they decide the mode once every flag was read.
struct Switches {
    bool headless = false, help = false, version = false;
};

// Answers false for an unknown flag and changes nothing, so the caller can go on to the valued
// flags.
bool takeSwitch(const std::string& flag, CommandLine& cl, Switches& on) {
    bool* target = flag == "--fullscreen" ? &cl.fullscreen
                   : flag == "--help"     ? &on.help
                   : flag == "--version"  ? &on.version
                   : flag == "--headless" ? &on.headless
                   : flag == "--demo"     ? &cl.demo
                   : flag == "--stretch"  ? &cl.stretch
                                          : nullptr;
    if (target)
        *target = true;
    return target != nullptr;
}

// Starts from a fresh CommandLine, so values read before the mistake are dropped.
CommandLine failure(std::string what) {
    CommandLine bad;
    bad.mode = CommandLine::Mode::Error;
    bad.error = std::move(what);
    return bad;
}

CommandLine withMode(CommandLine cl, const Switches& on) {
    // The order gives help precedence over version, and version over headless; with either of the
    // first two, a stray --script is not complained about.
    if (on.help) {
        cl.mode = CommandLine::Mode::Help;
    } else if (on.version) {
        cl.mode = CommandLine::Mode::Version;
    } else if (on.headless) {
        if (cl.script.empty())
            return failure("--headless needs --script FILE");
        cl.mode = CommandLine::Mode::Headless;
    } else if (!cl.script.empty()) {
        return failure("--script needs --headless");
    }
    return cl;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args, const char* langEnv) {
    CommandLine cl;
    // Set before the loop so that --lang replaces it.
    cl.language = languageFromLocale(langEnv);
    Switches on;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--flag=value" carries its value inline; a switch takes none.
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Only the first equals sign splits: "--data-dir=a=b" gives the value "a=b".
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        // A switch with an inline value skips this, is missing from the table too, and ends as an
        // unknown option: "--fullscreen=1".
        if (!inlineValue && takeSwitch(flag, cl, on))
            continue;
        const ValuedFlag* f = valuedFlag(flag);
        if (!f)
            return failure("unknown option '" + args[i] + "'");
        if (!inlineValue && i + 1 >= args.size())
            return failure(f->missing);
        // The next argument is taken whatever it looks like, so "--data-dir --help" names a folder
        // "--help"; ++i keeps it from being read again as a flag.
        const std::string v = inlineValue ? *inlineValue : args[++i];
        if (f->text) {
            if (v.empty())
                return failure(f->missing);
            cl.*(f->text) = v;
        } else if (std::string wrong = f->take(cl, v); !wrong.empty()) {
            return failure(wrong);
        }
    }
    return withMode(cl, on);
}
