#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "bridge/Bridge.h"

char g_cNation[128];
std::atomic<int> g_nNation;
std::atomic<int> g_nGoogleSignedin;
char g_jbADUNITIDBuffer[512];

namespace {

// The shell writes the language code on its own thread; screens read it on the main thread.
std::mutex& nationLock() {
    static std::mutex lock;
    return lock;
}

// Two shell threads may ask for advertising units at once.
std::mutex& adUnitLock() {
    static std::mutex lock;
    return lock;
}

// Advertising unit per type; the phone build's configuration supplies the real identifiers.
constexpr std::array<const char*, 10> kAdUnitIds = {
    "vardelune-banner",          "vardelune-midbanner-failed",     "vardelune-midbanner-pause",
    "vardelune-fullbanner-game", "vardelune-fullbanner-challenge", "vardelune-banner-menu",
    "vardelune-banner-game",     "vardelune-banner-guide",         "vardelune-banner-campaign",
    "vardelune-banner-shop",
};

// Length of the longest prefix of `text` of at most `limit` bytes that ends on a character
// boundary of UTF-8.
size_t utf8Prefix(const std::string& text, size_t limit) {
    if (text.size() <= limit)
        return text.size();
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

}  // namespace

bool isKoreanLanguage() {
    const std::lock_guard<std::mutex> hold(nationLock());
    return std::strcmp(g_cNation, "kr") == 0 || std::strcmp(g_cNation, "ko") == 0;
}

std::string shellLanguage() {
    const std::lock_guard<std::mutex> hold(nationLock());
    return std::string(g_cNation);
}

void sendGoogleSignResult() {
    g_nGoogleSignedin = 1;
}

void sendParam1(const std::string& utf8) {
    const std::string code = utf8.empty() ? std::string("NONE") : utf8;
    const size_t n = utf8Prefix(code, sizeof g_cNation - 1);
    const std::lock_guard<std::mutex> hold(nationLock());
    std::memset(g_cNation, 0, sizeof g_cNation);
    std::memcpy(g_cNation, code.data(), n);
}

void sendParam2(int value) {
    g_nNation = value;
}

size_t getParam100(std::span<uint8_t> out, int type) {
    if (type < 0 || type >= int(kAdUnitIds.size()))
        return 0;
    const std::lock_guard<std::mutex> hold(adUnitLock());
    std::memset(g_jbADUNITIDBuffer, 0, sizeof g_jbADUNITIDBuffer);
    std::strncpy(g_jbADUNITIDBuffer, kAdUnitIds[size_t(type)], sizeof g_jbADUNITIDBuffer - 1);
    const size_t n = std::min(std::strlen(g_jbADUNITIDBuffer), out.size());
    std::copy_n(g_jbADUNITIDBuffer, n, out.data());  // an empty `out` may have no data at all
    return n;
}

void setShellLanguage(const std::string& code) {
    sendParam1(code);
}
