// The libcurl transport: one easy handle per request, driven through a multi handle so that a
// cancelled request stops within one short poll instead of at libcurl's next progress tick.
#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/platform/HttpTransport.h"

namespace engine {

namespace {

// How long one wait for network activity lasts; bounds how late a cancellation is seen.
constexpr long kPollMs = 50;
// Even a request asking for more gives up after this long, so nothing waits without end.
constexpr long kLongestTimeoutMs = 5 * 60 * 1000;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string body;
    size_t cap = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->cancelled->load() || n > t->cap - t->body.size()) {
        t->tooLarge = !t->cancelled->load();
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
}

long clampMs(std::chrono::milliseconds ms) {
    return static_cast<long>(std::clamp<long long>(ms.count(), 1, kLongestTimeoutMs));
}

class CurlTransport final : public HttpTransport {
public:
    CurlTransport() { initCurlOnce(); }

    HttpResponse post(const HttpRequest& request, const std::atomic<bool>& cancelled) override {
        HttpResponse response;
        response.tag = request.tag;
        if (cancelled.load()) {
            response.error = "cancelled";
            return response;
        }
        CURL* easy = curl_easy_init();
        CURLM* multi = curl_multi_init();
        if (!easy || !multi) {
            if (easy)
                curl_easy_cleanup(easy);
            if (multi)
                curl_multi_cleanup(multi);
            response.error = "cannot start libcurl";
            return response;
        }

        Transfer transfer;
        transfer.cap = request.maxAnswerBytes;
        transfer.cancelled = &cancelled;
        // curl would wait for "100 Continue" before a large body; the service never sends it.
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");

        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM in a threaded program
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, clampMs(request.connectTimeout));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, clampMs(request.totalTimeout));
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request.maxAnswerBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
        // A redirect (a captive portal's login page) is no answer of the service.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
#endif

        curl_multi_add_handle(multi, easy);
        int running = 1;
        bool stopped = false;
        while (running) {
            if (curl_multi_perform(multi, &running) != CURLM_OK)
                break;
            if (!running)
                break;
            if (cancelled.load()) {
                stopped = true;
                break;
            }
            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
        CURLcode result = CURLE_FAILED_INIT;
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
                result = msg->data.result;

        if (stopped || cancelled.load()) {
            response.error = "cancelled";
        } else if (result == CURLE_OK) {
            response.succeeded = true;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
            response.body = std::move(transfer.body);
        } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.error = "answer too large";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            response.error = "timed out";
        } else {
            response.error = curl_easy_strerror(result);
        }

        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
        return response;
    }
};

}  // namespace

std::unique_ptr<HttpTransport> makeCurlTransport() {
    return std::make_unique<CurlTransport>();
}

}  // namespace engine
