// The language code the shell hands in, and which screens it makes Korean.

#include <array>
#include <atomic>
#include <string>
#include <thread>

#include "bridge_fixture.h"

namespace {

using LanguageTest = BridgeTest;

// The match is exact and minds case: KO and ko_KR are stored as sent but do not count as Korean.
TEST_F(LanguageTest, KoreanOnlyForExactlyKrOrKo) {
    struct Case {
        std::string code;
        const char* stored;
        bool korean;
    };
    const Case cases[] = {
        {"kr", "kr", true},        {"ko", "ko", true}, {"en", "en", false}, {"KO", "KO", false},
        {"ko_KR", "ko_KR", false}, {"k", "k", false},  {"", "NONE", false},
    };
    for (const Case& c : cases) {
        sendParam1(c.code);
        EXPECT_STREQ(g_cNation, c.stored) << c.code;
        EXPECT_EQ(isKoreanLanguage(), c.korean) << c.code;
    }
}

TEST_F(LanguageTest, EnglishBeforeTheShellSaysAnything) {
    // The fixture has filled the code with zero bytes, so this state differs from the stored NONE
    // and must read as not Korean too.
    EXPECT_FALSE(isKoreanLanguage());
}

TEST_F(LanguageTest, TheDesktopLanguageOptionActsLikeTheShell) {
    setShellLanguage("ko");
    EXPECT_TRUE(isKoreanLanguage());
    setShellLanguage("");
    EXPECT_STREQ(g_cNation, "NONE");
}

TEST_F(LanguageTest, ALongerCodeReplacesAllOfTheOldOne) {
    sendParam1("english-long");
    // Shorter than the code before it, so bytes left behind would show as ko followed by the rest
    // of the old text.
    sendParam1("ko");
    EXPECT_STREQ(g_cNation, "ko");
    EXPECT_TRUE(isKoreanLanguage());
}

TEST_F(LanguageTest, AnOverlongCodeIsCutAtACharacterBoundary) {
    // 126 letters and three bytes make 129. Cutting at 127 would keep the first byte of the last
    // character alone, so the whole character is dropped and 126 bytes remain.
    std::string code(126, 'a');
    code += "\xEA\xB0\x80";  // a three-byte character that would straddle byte 127
    sendParam1(code);
    EXPECT_EQ(std::strlen(g_cNation), 126u);
    EXPECT_EQ(g_cNation[127], '\0');
}

TEST_F(LanguageTest, SignInAndNationNumberAreKeptForTheShell) {
    sendGoogleSignResult();
    sendParam2(82);
    EXPECT_EQ(g_nGoogleSignedin, 1);
    EXPECT_EQ(g_nNation, 82);
}

TEST_F(LanguageTest, AdvertisingUnitsExistForTypesZeroToNine) {
    for (int type = 0; type < 10; ++type) {
        std::array<uint8_t, 64> out{};
        const size_t n = getParam100(out, type);
        EXPECT_GT(n, 0u) << type;
        EXPECT_EQ(std::string(out.begin(), out.begin() + long(n)), std::string(g_jbADUNITIDBuffer))
            << type;
    }
    // Types outside 0 to 9 return 0 and leave the caller's array untouched.
    for (int type : {-1, 10, 100}) {
        std::array<uint8_t, 8> out{};
        EXPECT_EQ(getParam100(out, type), 0u) << type;
        EXPECT_EQ(out[0], 0);
    }
}

TEST_F(LanguageTest, AnEmptyArrayGetsNoAdvertisingUnit) {
    EXPECT_EQ(getParam100(std::span<uint8_t>(), 0), 0u);
}

// The shell's thread hands a new code over while the game's thread builds screens: a screen
// sees the old code or the new one, never a mix of both.
TEST_F(LanguageTest, AScreenNeverReadsAHalfWrittenCode) {
    sendParam1("english");
    std::atomic<bool> done{false};
    std::thread shell([&] {
        // The two codes differ in length and letters, so a mix such as koglish matches neither and
        // is counted as torn.
        for (int i = 0; i < 20000; ++i)
            sendParam1(i % 2 == 0 ? "ko" : "english");
        done = true;
    });
    int reads = 0, torn = 0;
    // At least 1000 reads are made even if the writer finishes first.
    while (!done || reads < 1000) {
        const std::string code = shellLanguage();
        torn += code != "ko" && code != "english";
        ++reads;
    }
    // Joined before the check, because the thread uses done by reference.
    shell.join();
    EXPECT_EQ(torn, 0) << reads << " reads";
}

}  // namespace
