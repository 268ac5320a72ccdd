#pragma once
// The flags of vardelune-rankd. Parsed apart from the program so every flag and bad value is
// checked by a table test.

#include <string>
#include <vector>

namespace rankd {

struct Options {
    enum class Mode { Serve, Help, Version, Error } mode = Mode::Serve;
    std::string error;

    std::string db = "ranks.sqlite";
    std::string host = "127.0.0.1";
    int port = 8080;
    int threads = 16;            // request threads, and database connections
    int rateLimit = 120;         // requests per minute per address; 0 = no limit
    int submitLimit = 120;       // submissions per minute per address; 0 = no limit
    int userSubmitLimit = 12;    // submissions per minute per user id; 0 = no limit
    size_t maxBody = 4096;       // bytes
    int boardRows = 100;         // rows per answer, 1..100
    int readTimeout = 5;         // seconds a client may take to send its request
    int maxConnections = 10000;  // open at once, all clients together
    int maxPerAddress = 64;      // open at once from one address
    bool trustForwardedFor = false;
    bool reusePort = false;     // SO_REUSEPORT: several services share the port on purpose
    std::string countryHeader;  // header with the client's country code, set by a proxy
    std::string logFile = "-";  // "-" = standard error
    std::string readyFile;      // written with the port once requests are accepted
    std::string user;           // started as root: the user to become once the port is bound
    // Pages of other origins allowed to call the ranking scripts ("https://host[:port]"),
    // lower case, compared whole; none by default.
    std::vector<std::string> allowOrigins;
};

// "scheme://host[:port]" in lower case, without a path or a trailing '/'; "" for anything
// else (a wildcard, "null", a path, a query, spaces).
std::string normalOrigin(const std::string& text);

Options parseOptions(const std::vector<std::string>& args);
std::string usageText();

}  // namespace rankd
