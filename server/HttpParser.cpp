#include "server/HttpParser.h"

#include <optional>

namespace rankd {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!isTokenChar(c))
            return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

ParseResult error(int status, std::string problem) {
    ParseResult r;
    r.kind = ParseResult::Kind::Error;
    r.status = status;
    r.problem = std::move(problem);
    return r;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size())
            return std::nullopt;
        const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The next line of `buf` from `at`: its end (before CRLF or LF), and where the line after it
// starts; nullopt while the line is incomplete. A CR anywhere but before the LF is an error.
struct Line {
    size_t end = 0, next = 0;
    bool bareCr = false;
};
std::optional<Line> nextLine(std::string_view buf, size_t at) {
    const size_t lf = buf.find('\n', at);
    if (lf == std::string_view::npos)
        return std::nullopt;
    Line line;
    line.next = lf + 1;
    line.end = lf > at && buf[lf - 1] == '\r' ? lf - 1 : lf;
    line.bareCr = buf.substr(at, line.end - at).find('\r') != std::string_view::npos;
    return line;
}

// Whole digits, at most 18 of them (no overflow), or nullopt.
std::optional<size_t> decimal(std::string_view s) {
    if (s.empty() || s.size() > 18)
        return std::nullopt;
    size_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<size_t>(c - '0');
    }
    return v;
}

// The chunked body from `at`. NeedMore, Error, or Complete with `consumed` the end of the
// message.
ParseResult chunkedBody(std::string_view buf, size_t at, size_t maxBody, std::string& body) {
    // Room for chunk sizes, extensions and trailers beside the data; more is someone playing.
    const size_t rawLimit = at + maxBody + 4096;
    size_t pos = at;
    for (;;) {
        const auto line = nextLine(buf, pos);
        if (!line)
            return buf.size() > rawLimit ? error(413, "chunked body too large") : ParseResult{};
        if (line->bareCr)
            return error(400, "a lone CR in a chunk size");
        std::string_view size = buf.substr(pos, line->end - pos);
        if (const size_t semi = size.find(';'); semi != std::string_view::npos)
            size = size.substr(0, semi);
        size = trimmed(size);
        if (size.empty() || size.size() > 8)
            return error(400, "bad chunk size");
        size_t n = 0;
        for (char c : size) {
            const int v = hexValue(c);
            if (v < 0)
                return error(400, "bad chunk size");
            n = n * 16 + static_cast<size_t>(v);
        }
        pos = line->next;
        if (n == 0)
            break;
        if (body.size() + n > maxBody)
            return error(413, "chunked body too large");
        if (buf.size() < pos + n + 1)
            return ParseResult{};
        body.append(buf.substr(pos, n));
        pos += n;
        // At least one byte follows the data (checked above).
        if (buf[pos] == '\n') {
            pos += 1;
        } else if (buf[pos] == '\r') {
            if (buf.size() < pos + 2)
                return ParseResult{};
            if (buf[pos + 1] != '\n')
                return error(400, "chunk without its line end");
            pos += 2;
        } else {
            return error(400, "chunk without its line end");
        }
    }
    // Trailer lines, then the empty line.
    for (;;) {
        const auto line = nextLine(buf, pos);
        if (!line)
            return buf.size() > rawLimit ? error(413, "chunked body too large") : ParseResult{};
        if (line->bareCr)
            return error(400, "a lone CR in a trailer");
        const bool empty = line->end == pos;
        pos = line->next;
        if (empty)
            break;
    }
    ParseResult r;
    r.kind = ParseResult::Kind::Complete;
    r.consumed = pos;
    return r;
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
    for (auto it = headers.rbegin(); it != headers.rend(); ++it)
        if (sameName(it->first, name))
            return it->second;
    return {};
}

std::string HttpRequest::joined(std::string_view name) const {
    std::string out;
    for (const auto& [n, v] : headers)
        if (sameName(n, name))
            out += (out.empty() ? "" : ", ") + v;
    return out;
}

ParseResult parseRequest(std::string_view buf, size_t maxBody) {
    // Empty lines before a request are allowed (a client's stray CRLF after a body).
    size_t start = 0;
    while (start < buf.size() && (buf[start] == '\r' || buf[start] == '\n'))
        ++start;
    const auto first = nextLine(buf, start);
    if (!first)
        return buf.size() - start > kMaxRequestLine ? error(414, "request line too long")
                                                    : ParseResult{};
    if (first->end - start > kMaxRequestLine)
        return error(414, "request line too long");
    if (first->bareCr)
        return error(400, "a lone CR in the request line");

    HttpRequest req;
    {
        const std::string_view line = buf.substr(start, first->end - start);
        const size_t sp1 = line.find(' ');
        const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
        if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
            return error(400, "bad request line");
        req.method = std::string(line.substr(0, sp1));
        req.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
        const std::string_view version = line.substr(sp2 + 1);
        if (!isToken(req.method))
            return error(400, "bad method");
        if (version == "HTTP/1.1")
            req.minorVersion = 1;
        else if (version == "HTTP/1.0")
            req.minorVersion = 0;
        else
            return error(400, "not HTTP/1.0 or HTTP/1.1");
        if (req.target.empty() || req.target[0] != '/')
            return error(400, "target is not a path");
        for (char c : req.target)
            if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
                return error(400, "control character in the target");
        const std::string_view path =
            std::string_view(req.target)
                .substr(0, std::min(req.target.find('?'), req.target.size()));
        const auto decoded = percentDecoded(path);
        if (!decoded)
            return error(400, "bad percent-encoding in the path");
        req.path = *decoded;
    }

    size_t pos = first->next;
    for (;;) {
        const auto line = nextLine(buf, pos);
        if (!line)
            return buf.size() - start > kMaxHeaderBytes ? error(400, "header too large")
                                                        : ParseResult{};
        if (line->next - start > kMaxHeaderBytes)
            return error(400, "header too large");
        if (line->bareCr)
            return error(400, "a lone CR in a header");
        const std::string_view text = buf.substr(pos, line->end - pos);
        pos = line->next;
        if (text.empty())
            break;
        if (text[0] == ' ' || text[0] == '\t')
            return error(400, "folded header line");
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos || !isToken(text.substr(0, colon)))
            return error(400, "bad header line");
        const std::string_view value = trimmed(text.substr(colon + 1));
        for (char c : value)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                return error(400, "control character in a header");
        if (req.headers.size() == kMaxHeaders)
            return error(400, "too many headers");
        req.headers.emplace_back(std::string(text.substr(0, colon)), std::string(value));
    }

    // Framing: Content-Length values must agree, and never stand beside Transfer-Encoding.
    std::optional<size_t> length;
    bool chunked = false;
    bool hasLength = false, hasCoding = false;
    std::string coding;
    for (const auto& [name, value] : req.headers) {
        if (sameName(name, "Content-Length")) {
            hasLength = true;
            // "5, 5" is one length said twice; "5, 6" is two requests to two readers.
            std::string_view rest = value;
            for (;;) {
                const size_t comma = rest.find(',');
                const auto v = decimal(trimmed(rest.substr(0, comma)));
                if (!v)
                    return error(400, "bad Content-Length");
                if (length && *length != *v)
                    return error(400, "conflicting Content-Length");
                length = v;
                if (comma == std::string_view::npos)
                    break;
                rest = rest.substr(comma + 1);
            }
        } else if (sameName(name, "Transfer-Encoding")) {
            hasCoding = true;
            coding += (coding.empty() ? "" : ",") + value;
        }
    }
    if (hasCoding) {
        if (hasLength)
            return error(400, "Content-Length and Transfer-Encoding together");
        if (req.minorVersion == 0)
            return error(400, "Transfer-Encoding in HTTP/1.0");
        std::string lowered;
        for (char c : coding)
            if (c != ' ' && c != '\t')
                lowered += lower(c);
        if (lowered != "chunked")
            return error(400, "a transfer coding other than chunked");
        chunked = true;
    }

    const std::string connection = req.joined("Connection");
    std::string conn;
    for (char c : connection)
        conn += lower(c);
    if (req.minorVersion == 0)
        req.keepAlive = conn.find("keep-alive") != std::string::npos;
    else
        req.keepAlive = conn.find("close") == std::string::npos;

    std::string expect;
    for (char c : req.header("Expect"))
        expect += lower(c);

    if (chunked) {
        ParseResult r = chunkedBody(buf, pos, maxBody, req.body);
        if (r.kind == ParseResult::Kind::NeedMore)
            r.wantsContinue = expect == "100-continue";
        if (r.kind != ParseResult::Kind::Complete)
            return r;
        r.request = std::move(req);
        return r;
    }
    const size_t n = length.value_or(0);
    if (n > maxBody)
        return error(413, "body too large");
    if (buf.size() < pos + n) {
        ParseResult r;
        r.wantsContinue = expect == "100-continue";
        return r;
    }
    req.body = std::string(buf.substr(pos, n));
    ParseResult r;
    r.kind = ParseResult::Kind::Complete;
    r.consumed = pos + n;
    r.request = std::move(req);
    return r;
}

}  // namespace rankd
