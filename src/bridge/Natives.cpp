#include <algorithm>
#include <array>
#include <cstring>

#include "bridge/Bridge.h"

char g_cNation[128];
int g_nNation;
int g_nGoogleSignedin;
char g_jbADUNITIDBuffer[512];

namespace {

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
    return std::strcmp(g_cNation, "kr") == 0 || std::strcmp(g_cNation, "ko") == 0;
}

void sendGoogleSignResult() {
    g_nGoogleSignedin = 1;
}

void sendParam1(const std::string& utf8) {
    std::memset(g_cNation, 0, sizeof g_cNation);
    const std::string code = utf8.empty() ? std::string("NONE") : utf8;
    std::memcpy(g_cNation, code.data(), utf8Prefix(code, sizeof g_cNation - 1));
}

void sendParam2(int value) {
    g_nNation = value;
}

size_t getParam100(std::span<uint8_t> out, int type) {
    if (type < 0 || type >= int(kAdUnitIds.size()))
        return 0;
    std::memset(g_jbADUNITIDBuffer, 0, sizeof g_jbADUNITIDBuffer);
    std::strncpy(g_jbADUNITIDBuffer, kAdUnitIds[size_t(type)], sizeof g_jbADUNITIDBuffer - 1);
    const size_t n = std::min(std::strlen(g_jbADUNITIDBuffer), out.size());
    std::memcpy(out.data(), g_jbADUNITIDBuffer, n);
    return n;
}

void setShellLanguage(const std::string& code) {
    sendParam1(code);
}
