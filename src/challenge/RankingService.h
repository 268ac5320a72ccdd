#pragma once
// Where the ranking service lives and how the ranking screen reaches it. The base address is
// a setting (the desktop's --ranking-url), never written in the game.

#include <string>
#include <string_view>

#include "engine/platform/HttpClient.h"

namespace ranking {

// The service of server/ on this machine, as `vardelune-rankd` listens by default.
inline constexpr char kLocalServiceUrl[] = "http://127.0.0.1:8080";

// Empty: the local service.
void setServiceUrl(std::string_view baseUrl);
const std::string& serviceUrl();

// The request of one visit of the ranking screen: POST to the mode's script, body "null" or
// "recieve=" + text, tagged "POST sendAndLoadData", with the client's time-outs and size cap.
engine::HttpRequest rankingRequest(int mode, std::string_view text);
// Sends it; the callback runs on the main thread at a frame boundary, unless the handle goes
// first. Read the answer with classify() and parseAnswer() (RankingProtocol.h).
[[nodiscard]] engine::HttpRequestHandle sendRankingRequest(int mode, std::string_view text,
                                                           engine::HttpCallback onAnswer);

}  // namespace ranking
