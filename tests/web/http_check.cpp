// The engine's HTTP client through the page's fetch, in the browser (loaded by
// checks/http_check.html, which the browser test opens from its loopback server): answers
// arrive between frames with their status and body, an error status is an answer, the size cap
// and the time-out end a request, a cancelled request never calls back. The result goes to
// window.httpCheck.

#include <emscripten.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/web/Browser.h"
#include "engine/backend/web/WebFetch.h"
#include "engine/platform/HttpClient.h"

namespace {

// clang-format off
EM_JS(void, vd_check_report, (int passed, const char* failures), {
    window.httpCheck = {done: true, passed: passed,
                        failures: JSON.parse(UTF8ToString(failures))};
});
// clang-format on

struct Case {
    std::string path;
    std::string body;
    size_t cap = 64 * 1024;
    int timeoutMs = 10000;
    std::function<std::string(const engine::HttpResponse&)> check;  // empty: passed
    // Set by the callback in main whatever the verdict; frame holds back the report until every
    // case has it.
    bool answered = false;
    engine::HttpRequestHandle handle;
};

// Turns a condition into a verdict: empty text for a pass, otherwise `what`. The callback in main
// counts a pass on emptiness alone, so `what` must never be empty.
std::string expect(bool ok, const std::string& what) {
    return ok ? std::string() : what;
}

// Each Case is held by pointer, so its address stays put when the list grows; the request
// callbacks keep raw addresses into this list.
std::vector<std::unique_ptr<Case>>& cases() {
    static std::vector<std::unique_ptr<Case>> all;
    return all;
}

int cancelledCalls = 0;
// frame goes on running after the result is out; this flag keeps the report to a single one.
bool reported = false;
// With nothing wrong this ends at 16: 11 addresses and 5 answered cases. The two closing checks in
// frame can only add failures.
int passed = 0;
std::vector<std::string> failures;

// Builds the array text that vd_check_report hands to JSON.parse. Quotes and backslashes get a
// backslash, so a"b becomes "a\"b"; control characters, which JSON forbids raw inside a string,
// are dropped. An empty list gives [].
std::string jsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        // More than the opening bracket means an item is already written, so a comma is due.
        if (out.size() > 1)
            out += ',';
        out += '"';
        // The cast to unsigned char matters: where char is signed, the bytes of non-ASCII UTF-8
        // text are negative and would be dropped as control characters.
        for (const char c : item)
            if (c == '"' || c == '\\')
                out += std::string("\\") + c;
            else if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        out += '"';
    }
    return out + "]";
}

// Runs once per browser frame. Answers are delivered first, so a case answered in this frame
// already counts in the loop below.
void frame() {
    engine::HttpClient::getInstance()->deliverAnswers();
    if (reported)
        return;
    for (const auto& c : cases())
        if (!c->answered)
            return;
    if (cancelledCalls != 0)
        failures.push_back("a cancelled request called back");
    // Counted after every case has answered, so the cancelled request must have left the client's
    // list as well.
    if (engine::HttpClient::getInstance()->pendingCount() != 0)
        failures.push_back("requests still pending");
    reported = true;
    // The temporary string lives until the call returns, which is enough because the script copies
    // the text out at once.
    vd_check_report(passed, jsonList(failures).c_str());
}

// Only queues a case; main posts them all later and puts the page's origin before `path`.
void add(std::string path, std::string body,
         std::function<std::string(const engine::HttpResponse&)> check, size_t cap = 64 * 1024,
         int timeoutMs = 10000) {
    auto c = std::make_unique<Case>();
    c->path = std::move(path);
    c->body = std::move(body);
    c->cap = cap;
    c->timeoutMs = timeoutMs;
    c->check = std::move(check);
    cases().push_back(std::move(c));
}

// Where the page lets the game send: its own origin, loopback, the origins its meta lists.
void checkAllowedAddresses(const std::string& origin) {
    // This local table hides the function cases() within this function.
    const struct {
        std::string url;
        bool allowed;
    } cases[] = {
        {origin + "/Vardelune_normal.php", true},
        {"http://127.0.0.1:8080/Vardelune_normal.php", true},
        {"http://localhost:9/", true},
        {"https://ranking.example/Vardelune_hard.php", true},
        {"https://scores.example:8443/", true},
        {"https://scores.example/", false},  // another port: another origin
        {"https://evil.example/Vardelune_normal.php", false},
        {"http://ranking.example/", false},  // not the listed scheme
        {"ftp://127.0.0.1/", false},
        {"javascript:alert(1)", false},
        {"not an address", false},
    };
    for (const auto& c : cases) {
        // Compares the answer with the expected one, so a wrongly allowed address fails just as a
        // wrongly refused one does.
        if (engine::web::pageAllows(c.url, "vardelune-ranking") == c.allowed)
            ++passed;
        else
            failures.push_back(c.url + (c.allowed ? " is refused" : " is allowed"));
    }
}

}  // namespace

int main() {
    engine::HttpClient* http = engine::HttpClient::getInstance();
    // Set before the first post, so that every request below goes through the page's fetch.
    http->setAsyncTransport(engine::web::makeFetchTransport());
    const std::string origin = engine::web::pageOrigin();
    checkAllowedAddresses(origin);

    add("/Vardelune_normal.php", "null", [](const engine::HttpResponse& r) {
        return expect(
            r.succeeded && r.status == 200 &&
                r.body == "x&&&&&12/340||KR^Kim^1500^1_1/45/12/48/500/3/0/1||US^Bob^900||",
            "the board: " + std::to_string(r.status) + " " + r.body + " " + r.error);
    });
    add("/Vardelune_speed.php", "recieve=1-Kim-5-", [](const engine::HttpResponse& r) {
        return expect(r.succeeded && r.status == 200, "the submission: " + r.error);
    });
    add("/missing.php", "null", [](const engine::HttpResponse& r) {
        return expect(r.succeeded && r.status == 404, "404 is an answer: " + r.error);
    });
    // With a cap of 1000 bytes the request must fail as a whole: the body has to be empty, not cut
    // off at the cap.
    add(
        "/big.php", "null",
        [](const engine::HttpResponse& r) {
            return expect(!r.succeeded && r.error == "answer too large" && r.body.empty(),
                          "the size cap: " + r.error);
        },
        1000);
    // The default cap is written out only because the time-out, here 300 ms, comes after it in the
    // parameter list.
    add(
        "/slow.php", "null",
        [](const engine::HttpResponse& r) {
            return expect(!r.succeeded && r.error == "timed out", "the time-out: " + r.error);
        },
        64 * 1024, 300);

    for (const auto& c : cases()) {
        engine::HttpRequest request;
        request.url = origin + c->path;
        request.body = c->body;
        request.tag = "POST sendAndLoadData";
        request.maxAnswerBytes = c->cap;
        request.totalTimeout = std::chrono::milliseconds(c->timeoutMs);
        // The callback runs after this loop has ended, so it captures the Case's own address and
        // not the loop variable.
        Case* raw = c.get();
        c->handle = http->post(request, [raw](const engine::HttpResponse& r) {
            // Set before the verdict, so a wrong answer still counts as answered; otherwise frame
            // would wait for ever and report nothing.
            raw->answered = true;
            const std::string fault = r.tag != "POST sendAndLoadData" ? "the tag" : raw->check(r);
            if (fault.empty())
                ++passed;
            else
                failures.push_back(raw->path + ": " + fault);
        });
    }
    // Cancelled at once: its answer comes, and is dropped.
    {
        engine::HttpRequest request;
        request.url = origin + "/Vardelune_hard.php";
        request.body = "null";
        engine::HttpRequestHandle handle =
            http->post(request, [](const engine::HttpResponse&) { ++cancelledCalls; });
        handle.cancel();
    }
    // A rate of 0 follows the browser's own animation frames. The last 0 lets this call return, so
    // main ends while frame goes on; what frame and the callbacks use is therefore kept outside
    // main's locals.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
