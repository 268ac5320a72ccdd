#pragma once
// Texts across the Java boundary. Java strings are UTF-16; the game's texts are UTF-8. JNI's
// own UTF functions speak "modified UTF-8" (NUL and characters beyond U+FFFF encoded
// differently, and a checking VM aborts on a four-byte sequence), so the bridge converts
// through UTF-16 itself.

#include <jni.h>

#include <string>
#include <string_view>

namespace vdjni {

// Each byte that does not start a well-formed UTF-8 sequence becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view utf8);
// A surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view utf16);

// A new local reference to a Java string with the text, or null when the VM cannot make one
// (its exception is cleared).
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// The UTF-8 text of a Java string; null reads as the empty text.
std::string utf8FromJava(JNIEnv* env, jstring text);

}  // namespace vdjni
