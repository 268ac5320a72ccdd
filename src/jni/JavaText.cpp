/*
 * Converts text between the game's UTF-8 and Java's UTF-16. newJavaString decodes into UTF-16
 * units and hands those to the VM, while utf8FromJava copies the units out and encodes them.
 * Malformed input is replaced and the loop carries on, so bad text never stops a conversion.
 */
#include "jni/JavaText.h"

#include "engine/platform/Utf8.h"

namespace vdjni {

namespace {

constexpr char16_t kReplacement = u'\xFFFD';

// The lead byte holds the top bits and each following byte six more: 0x20AC becomes E2 82 AC.
// Surrogates are not checked for here, so callers must have paired or replaced them.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::u16string utf16FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        const size_t n = engine::utf8SequenceLength(utf8, i, &cp);
        if (n == 0) {
            out += kReplacement;
            // Skipping a single byte lets a valid sequence that starts right after the bad one
            // still be decoded.
            ++i;
            continue;
        }
        i += n;
        if (cp < 0x10000) {
            out += char16_t(cp);
        } else {
            // 0x1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        }
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (isHighSurrogate(u) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            appendUtf8(
                out, 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(utf16[i + 1]) - 0xDC00));
            // The low half is already used; without this step it would be read again as a lone
            // surrogate.
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = utf16FromUtf8(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring text =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
    // Most JNI calls are illegal while an exception is pending, so the caller gets just the null.
    if (!text)
        env->ExceptionClear();
    return text;
}

std::string utf8FromJava(JNIEnv* env, jstring text) {
    if (!text)
        return {};
    const jsize length = env->GetStringLength(text);
    std::u16string units(size_t(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf8FromUtf16(units);
}

}  // namespace vdjni
