// Texts between the game's UTF-8 and Java's UTF-16, and which shell calls fit their
// signature; no VM needed.

#include <gtest/gtest.h>

#include "jni/JavaText.h"
#include "jni/JniShell.h"

namespace {

TEST(JavaTextTest, Utf8AndUtf16RoundTrip) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"guest", u"guest"},
        {"\xC3\xA9", u"\u00E9"},                               // two bytes
        {"\xEA\xB0\x80", u"\uAC00"},                           // three bytes (Korean)
        {"\xF0\x9F\x98\x80", u"\U0001F600"},                   // four bytes: a surrogate pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // NUL stays one unit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vdjni::utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(vdjni::utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(JavaTextTest, IllFormedTextBecomesReplacementCharacters) {
    EXPECT_EQ(vdjni::utf16FromUtf8("a\xFF"
                                   "b"),
              u"a\uFFFDb");
    EXPECT_EQ(vdjni::utf16FromUtf8("\xEA\xB0"), u"\uFFFD\uFFFD");  // cut short
    EXPECT_EQ(vdjni::utf16FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(vdjni::utf8FromUtf16(u"a\xD83D"), "a\xEF\xBF\xBD");  // lone high surrogate
    EXPECT_EQ(vdjni::utf8FromUtf16(u"\xDE00z"), "\xEF\xBF\xBDz");  // lone low surrogate
}

TEST(JniShellTest, ArgumentsMustFitAVoidSignatureOfIntsAndStrings) {
    const JavaArg i = javaInt(1);
    const JavaArg s = javaText("x");
    const JavaArg none = javaText("");
    struct Case {
        const char* signature;
        std::vector<JavaArg> args;
        bool fits;
    };
    const Case cases[] = {
        {"()V", {}, true},
        {"(II)V", {i, i}, true},
        {"(Ljava/lang/String;I)V", {s, i}, true},
        {"(Ljava/lang/String;)V", {none}, true},  // null is a string
        {"(II)V", {i}, false},
        {"()V", {i}, false},
        {"(I)V", {s}, false},
        {"(Ljava/lang/String;)V", {i}, false},
        {"(Ljava/lang/Object;)V", {s}, false},
        {"()I", {}, false},
        {"(J)V", {i}, false},
        {"", {}, false},
        {"V", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vdjni::argumentsFitSignature(c.signature, c.args), c.fits) << c.signature;
}

}  // namespace
