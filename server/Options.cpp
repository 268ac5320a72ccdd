#include "server/Options.h"

#include <charconv>

namespace rankd {

namespace {

// The whole string must be one decimal number within lo..hi: "12x" fails because p stops before
// the end, and a value too large for long long fails through ec. out may already be changed when
// the answer is false, as with 2000 against a limit of 1024.
bool parseNumber(const std::string& s, long long lo, long long hi, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

// "HOST:PORT", "[V6]:PORT" or ":PORT" (all addresses).
bool parseListen(const std::string& s, std::string& host, int& port) {
    // The last colon splits off the port, since an IPv6 host has colons of its own: "[::1]:8080"
    // gives "[::1]" and "8080", and the brackets then come off.
    const size_t colon = s.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string h = s.substr(0, colon);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']')
        h = h.substr(1, h.size() - 2);
    else if (h.find(':') != std::string::npos)
        return false;  // a bare IPv6 address needs its brackets
    long long p = 0;
    if (!parseNumber(s.substr(colon + 1), 0, 65535, p))
        return false;
    // Both results are written only after the checks have passed, so a refused address leaves the
    // caller's host and port as they were.
    host = h.empty() ? "0.0.0.0" : h;
    port = static_cast<int>(p);
    return true;
}

bool isHeaderName(const std::string& s) {
    if (s.empty() || s.size() > 64)
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-'))
            return false;
    return true;
}

}  // namespace

std::string normalOrigin(const std::string& text) {
    std::string o;
    for (char c : text)
        o += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (!o.empty() && o.back() == '/')
        o.pop_back();
    const size_t sep = o.find("://");
    if (sep == std::string::npos ||
        (o.compare(0, sep, "http") != 0 && o.compare(0, sep, "https") != 0))
        return {};
    const std::string authority = o.substr(sep + 3);
    if (authority.empty() || authority.size() > 255)
        return {};
    for (char c : authority)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':' || c == '[' || c == ']'))
            return {};
    return o;
}

std::string usageText() {
    return "usage: vardelune-rankd [options]\n"
           "The ranking service of Vardelune's challenge modes. Run it as a user of its own:\n"
           "it refuses to run as root unless --user names the user to become. The database\n"
           "and the log it creates are readable by that user only (0600).\n"
           "  --db FILE|URI          SQLite file (default ranks.sqlite), or postgresql://...\n"
           "                         to share one PostgreSQL database between services\n"
           "  --listen HOST:PORT     address to serve on (default 127.0.0.1:8080; [::1]:PORT\n"
           "                         for IPv6, :PORT for every address)\n"
           "  --threads N            request threads and database connections (default 16)\n"
           "  --rate-limit N         requests per minute per client address (default 120;\n"
           "                         0 = no limit)\n"
           "  --submit-limit N       score submissions per minute per address (default 120;\n"
           "                         0 = no limit), counted in the database: every service\n"
           "                         on it shares the count\n"
           "  --user-submit-limit N  score submissions per minute per user id (default 12;\n"
           "                         0 = no limit), shared the same way\n"
           "  --max-body BYTES       largest request body accepted (default 4096)\n"
           "  --board-rows N         rows per answer, 1 to 100 (default 100)\n"
           "  --read-timeout SECONDS time a client may take to send its request (default 5)\n"
           "  --max-connections N    connections open at once, all clients together\n"
           "                         (default 10000); more are refused with 429\n"
           "  --max-connections-per-address N\n"
           "                         connections open at once from one address (default 64)\n"
           "  --trust-forwarded-for  take the client address from X-Forwarded-For: the last\n"
           "                         address of the last line, the one the proxy appended\n"
           "                         (only behind a proxy that appends it)\n"
           "  --country-header NAME  header holding the client's two-letter country code,\n"
           "                         set by a proxy (default: none; rows show ZZ)\n"
           "  --log FILE             one line per request (default -, standard error)\n"
           "  --ready-file FILE      write the port there once requests are accepted\n"
           "  --reuse-port           let other services listen on the same port at once\n"
           "                         (SO_REUSEPORT; without it a taken port is refused)\n"
           "  --allow-origin ORIGIN  let pages of ORIGIN (https://host[:port]) call the ranking\n"
           "                         scripts from the browser (CORS); repeat for several.\n"
           "                         None by default: only pages the service's own address\n"
           "                         serves (or a proxy in front of it) reach the scripts\n"
           "  --user NAME            started as root, become NAME once the port is bound\n"
           "                         (without it the service refuses to run as root)\n"
           "  --help                 show this text\n"
           "  --version              show the version\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](std::string what) {
        Options bad;
        bad.mode = Options::Mode::Error;
        bad.error = std::move(what);
        return bad;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string inlineValue;
        bool hasInline = false;
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            hasInline = true;
            flag.resize(eq);
        }
        auto value = [&](std::string& out) {
            if (hasInline) {
                out = inlineValue;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        auto number = [&](long long lo, long long hi, long long& out) -> std::string {
            std::string v;
            if (!value(v))
                return flag + " needs a number";
            if (!parseNumber(v, lo, hi, out))
                return flag + " needs a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ", got '" + v + "'";
            return {};
        };
        std::string v;
        long long n = 0;

        if (flag == "--help" && !hasInline) {
            o.mode = Options::Mode::Help;
        } else if (flag == "--version" && !hasInline) {
            if (o.mode != Options::Mode::Help)
                o.mode = Options::Mode::Version;
        } else if (flag == "--db") {
            if (!value(v) || v.empty())
                return fail("--db needs a file or a postgresql:// URI");
            o.db = v;
        } else if (flag == "--listen") {
            if (!value(v) || !parseListen(v, o.host, o.port))
                return fail("--listen needs HOST:PORT, got '" + v + "'");
        } else if (flag == "--threads") {
            if (auto e = number(1, 1024, n); !e.empty())
                return fail(e);
            o.threads = static_cast<int>(n);
        } else if (flag == "--rate-limit") {
            if (auto e = number(0, 1'000'000, n); !e.empty())
                return fail(e);
            o.rateLimit = static_cast<int>(n);
        } else if (flag == "--submit-limit") {
            if (auto e = number(0, 1'000'000, n); !e.empty())
                return fail(e);
            o.submitLimit = static_cast<int>(n);
        } else if (flag == "--user-submit-limit") {
            if (auto e = number(0, 1'000'000, n); !e.empty())
                return fail(e);
            o.userSubmitLimit = static_cast<int>(n);
        } else if (flag == "--max-body") {
            if (auto e = number(64, 1024 * 1024, n); !e.empty())
                return fail(e);
            o.maxBody = static_cast<size_t>(n);
        } else if (flag == "--board-rows") {
            if (auto e = number(1, 100, n); !e.empty())
                return fail(e);
            o.boardRows = static_cast<int>(n);
        } else if (flag == "--read-timeout") {
            if (auto e = number(1, 300, n); !e.empty())
                return fail(e);
            o.readTimeout = static_cast<int>(n);
        } else if (flag == "--max-connections") {
            if (auto e = number(1, 1'000'000, n); !e.empty())
                return fail(e);
            o.maxConnections = static_cast<int>(n);
        } else if (flag == "--max-connections-per-address") {
            if (auto e = number(1, 1'000'000, n); !e.empty())
                return fail(e);
            o.maxPerAddress = static_cast<int>(n);
        } else if (flag == "--trust-forwarded-for" && !hasInline) {
            o.trustForwardedFor = true;
        } else if (flag == "--reuse-port" && !hasInline) {
            o.reusePort = true;
        } else if (flag == "--country-header") {
            if (!value(v) || !isHeaderName(v))
                return fail("--country-header needs a header name, got '" + v + "'");
            o.countryHeader = v;
        } else if (flag == "--allow-origin") {
            const std::string origin = value(v) ? normalOrigin(v) : std::string();
            if (origin.empty())
                return fail("--allow-origin needs an origin like https://example.org, got '" + v +
                            "'");
            o.allowOrigins.push_back(origin);
        } else if (flag == "--user") {
            if (!value(v) || v.empty())
                return fail("--user needs a user name");
            o.user = v;
        } else if (flag == "--log" || flag == "--ready-file") {
            if (!value(v) || v.empty())
                return fail(flag + " needs a file");
            (flag == "--log" ? o.logFile : o.readyFile) = v;
        } else {
            return fail("unknown option '" + args[i] + "'");
        }
    }
    return o;
}

}  // namespace rankd
