#pragma once
// A strict reader of HTTP/1.x requests from the bytes a connection has sent so far. Framing is
// where requests are smuggled past a proxy, so anything that could be read two ways is
// refused: two different Content-Length values, Content-Length beside Transfer-Encoding, a
// transfer coding other than chunked, folded header lines, a space before a header's colon,
// a lone CR.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rankd {

inline constexpr size_t kMaxRequestLine = 8192;
inline constexpr size_t kMaxHeaderBytes = 16384;  // the request line and every header
inline constexpr size_t kMaxHeaders = 100;

struct HttpRequest {
    std::string method;
    std::string target;  // as sent
    std::string path;    // the target without its query, percent-decoded
    int minorVersion = 1;
    std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
    std::string body;
    bool keepAlive = true;

    // The value of the last header line of that name (case-insensitive), "" when none.
    std::string header(std::string_view name) const;
    // Every value of that name joined by ", ", in the order sent.
    std::string joined(std::string_view name) const;
};

struct ParseResult {
    enum class Kind { NeedMore, Complete, Error } kind = Kind::NeedMore;
    HttpRequest request;         // for Complete
    size_t consumed = 0;         // for Complete: bytes of the buffer the request took
    bool wantsContinue = false;  // NeedMore with the head read and "Expect: 100-continue"
    int status = 0;              // for Error: 400, 413 or 414
    std::string problem;         // for Error: what was wrong, for the log
};

// Reads the first request in `buffer`. A body larger than `maxBody` is an error (413) as soon
// as its length is known.
ParseResult parseRequest(std::string_view buffer, size_t maxBody);

}  // namespace rankd
