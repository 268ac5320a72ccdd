/*
 * Builds and posts the ranking request. The base address is one stored string that rankingRequest
 * reads each time it builds, so setServiceUrl affects only requests built after it.
 * sendRankingRequest hands the built request and the callback to the shared HTTP client.
 */
#include "challenge/RankingService.h"

#include "challenge/RankingProtocol.h"

namespace ranking {

namespace {

// A real board is a few dozen kilobytes; anything far past it is not the service.
constexpr size_t kMaxAnswerBytes = 512 * 1024;

// Answers a reference so that setServiceUrl assigns to the very string serviceUrl reads.
std::string& storedUrl() {
    static std::string url = kLocalServiceUrl;
    return url;
}

}  // namespace

void setServiceUrl(std::string_view baseUrl) {
    storedUrl() = baseUrl.empty() ? std::string(kLocalServiceUrl) : std::string(baseUrl);
}

const std::string& serviceUrl() {
    return storedUrl();
}

engine::HttpRequest rankingRequest(int mode, std::string_view text) {
    engine::HttpRequest request;
    request.url = requestUrl(serviceUrl(), mode);
    request.body = requestBody(text);
    request.tag = kRequestTag;
    request.connectTimeout = std::chrono::seconds(5);
    request.totalTimeout = std::chrono::seconds(15);
    request.maxAnswerBytes = kMaxAnswerBytes;
    return request;
}

engine::HttpRequestHandle sendRankingRequest(int mode, std::string_view text,
                                             engine::HttpCallback onAnswer) {
    return engine::HttpClient::getInstance()->post(rankingRequest(mode, text), std::move(onAnswer));
}

}  // namespace ranking
