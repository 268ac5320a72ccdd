/*
 * Sends HTTP requests with the page's fetch() and hands each answer to the request's callback.
 * start() files the callback under a number and passes that number to the page, which runs the
 * exchange and files its result under the same number. vardelune_fetch_done then brings the two
 * together, removes both entries and calls the callback. The blocking transport at the end only
 * answers with an error.
 */
#include "engine/backend/web/WebFetch.h"

#include <emscripten.h>

#include <map>
#include <string>
#include <utility>

// Module.vardelune.fetches[id]: {status, bytes, error} once the exchange has ended; the game
// is told with vardelune_fetch_done(id) and takes the answer with vd_fetch_take.
// clang-format off
EM_JS(void, vd_fetch_start, (int id, const char* url, const char* body, int bodyLength,
                             int timeoutMs, double maxBytes), {
    var page = Module.vardelune = Module.vardelune || {};
    var fetches = page.fetches = page.fetches || {};
    var address = UTF8ToString(url);
    var data = HEAPU8.slice(body, body + bodyLength);
    var controller = new AbortController();
    var why = "";
    var timer = setTimeout(function () {
        // The reason is noted before the abort, so that it is reported instead of the browser's
        // own abort message. The timer runs until finish(), so it covers reading the body too.
        why = "timed out";
        controller.abort();
    }, timeoutMs);
    var status = 0;
    var finish = function (bytes, error) {
        clearTimeout(timer);
        // An error sets the status to 0 even when the headers had already brought one, such as a
        // 200 whose body then grew too large.
        fetches[id] = {status: error ? 0 : status, bytes: bytes || new Uint8Array(0), error: error};
        _vardelune_fetch_done(id);
    };
    var sent;
    try {
        // The body was copied out of the game's memory above, because fetch may still need it
        // after the caller has released or moved its own.
        sent = fetch(address, {method: "POST", body: data, signal: controller.signal,
                               redirect: "error", credentials: "omit", cache: "no-store"});
    } catch (e) {
        // A throw becomes a rejected promise, so it ends in finish() like any other failure.
        sent = Promise.reject(e);
    }
    sent.then(function (response) {
            status = response.status;
            var chunks = [];
            var total = 0;
            var reader = response.body ? response.body.getReader() : null;
            if (!reader)
                return new Uint8Array(0);
            // Reads one chunk at a time and calls itself for the next, so the size cap takes
            // effect during the download and not after it.
            var pump = function () {
                return reader.read().then(function (part) {
                    if (part.done) {
                        var all = new Uint8Array(total);
                        var at = 0;
                        // Lays the chunks end to end: chunks of 3 and 5 bytes go to offsets 0 and
                        // 3 of an array of 8.
                        chunks.forEach(function (c) { all.set(c, at); at += c.length; });
                        return all;
                    }
                    total += part.value.length;
                    // An answer of exactly maxBytes passes; one byte more ends the exchange.
                    if (total > maxBytes) {
                        why = "answer too large";
                        controller.abort();
                        throw new Error(why);
                    }
                    chunks.push(part.value);
                    return pump();
                });
            };
            return pump();
        })
        .then(function (bytes) { finish(bytes, ""); },
              function (error) { finish(null, why || ("no answer: " + error.message)); });
});

EM_JS(int, vd_fetch_length, (int id, int part), {
    var result = Module.vardelune.fetches[id];
    return part === 0 ? result.bytes.length : lengthBytesUTF8(result.error);
});

// Removes the entry, so both lengths must be asked for before this call. `body` needs room for the
// whole answer, and `error` for its text and a closing zero.
EM_JS(int, vd_fetch_take, (int id, char* body, char* error, int errorCapacity), {
    var fetches = Module.vardelune.fetches;
    var result = fetches[id];
    delete fetches[id];
    HEAPU8.set(result.bytes, body);
    stringToUTF8(result.error, error, errorCapacity);
    return result.status;
});
// clang-format on

namespace engine::web {

namespace {

// `cancelled` points at the caller's flag, which has to stay alive until the exchange has ended,
// as it is read then.
struct Pending {
    const std::atomic<bool>* cancelled = nullptr;
    std::function<void(HttpResponse)> done;
};

std::map<int, Pending>& pending() {
    static std::map<int, Pending> requests;
    return requests;
}

class FetchTransport final : public HttpAsyncTransport {
public:
    void start(const HttpRequest& request, const std::atomic<bool>& cancelled,
               std::function<void(HttpResponse)> done) override {
        const int id = nextId_++;
        // Filed before the page starts the exchange, so the entry is there when the answer comes.
        pending()[id] = {&cancelled, std::move(done)};
        vd_fetch_start(id, request.url.c_str(), request.body.data(), int(request.body.size()),
                       int(request.totalTimeout.count()), double(request.maxAnswerBytes));
    }

private:
    int nextId_ = 1;
};

}  // namespace

std::unique_ptr<HttpAsyncTransport> makeFetchTransport() {
    return std::make_unique<FetchTransport>();
}

}  // namespace engine::web

// Called by the page when an exchange has ended, between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void vardelune_fetch_done(int id) {
    auto& requests = engine::web::pending();
    const auto it = requests.find(id);
    const int bodyLength = vd_fetch_length(id, 0);
    const int errorLength = vd_fetch_length(id, 1);
    std::string body(size_t(bodyLength), '\0');
    // One byte more than the text, for the closing zero that the page writes: "timed out" takes 10
    // bytes and is cut back to 9 below.
    std::string error(size_t(errorLength) + 1, '\0');
    engine::HttpResponse response;
    // Taken even when no request is filed under the number, so that the page's entry is freed
    // before the early return.
    response.status = vd_fetch_take(id, body.data(), error.data(), int(error.size()));
    error.resize(size_t(errorLength));
    if (it == requests.end())
        return;
    // Moved out and erased before the callback runs, so the callback can start another request
    // while this one is no longer filed.
    engine::web::Pending request = std::move(it->second);
    requests.erase(it);
    // Success means that an answer arrived whole, whatever its status: a 404 with a body also
    // succeeds.
    if (error.empty()) {
        response.succeeded = true;
        response.body = std::move(body);
    } else {
        // The flag only renames a failure; an answer that arrived whole is still delivered as a
        // success.
        response.error = request.cancelled->load() ? "cancelled" : error;
    }
    request.done(std::move(response));
}

namespace engine {

// The browser build has no libcurl: every request goes through the fetch transport, which
// main_web installs first. This stands in for the worker's transport so the client links, and
// answers anything sent its way with a failure.
std::unique_ptr<HttpTransport> makeCurlTransport() {
    class NoTransport final : public HttpTransport {
    public:
        HttpResponse post(const HttpRequest& request, const std::atomic<bool>&) override {
            HttpResponse response;
            response.tag = request.tag;
            response.error = "no blocking HTTP in the browser";
            return response;
        }
    };
    return std::make_unique<NoTransport>();
}

}  // namespace engine
