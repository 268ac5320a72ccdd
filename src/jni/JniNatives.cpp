/*
 * Connects the shell's Java class to the bridge in both directions. Calls from Java enter through
 * the exported functions, which convert strings and byte arrays and pass them to the bridge
 * functions of the same names. Calls to Java go through the JniShell that JNI_OnLoad installs once
 * the class is found and its natives are registered. The shell and boundClass() share one global
 * reference, so the shell has to go before that reference is deleted.
 */
#include "jni/JniNatives.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "bridge/Bridge.h"
#include "data/Identity.h"
#include "jni/JavaText.h"
#include "jni/JniShell.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

#ifndef VARDELUNE_JNI_CLASS
#error "VARDELUNE_JNI_CLASS names the shell's class, e.g. \"com/vardelune/game/Natives\""
#endif
#ifndef VARDELUNE_JNI_MANGLED
#error "VARDELUNE_JNI_MANGLED is the class in JNI's mangled form, e.g. com_vardelune_game_Natives"
#endif

// The second level lets VARDELUNE_JNI_MANGLED expand before ## pastes it; with one level the
// macro's own name would end up in the symbol. For com_vardelune_game_Natives, sendParam1 becomes
// Java_com_vardelune_game_Natives_sendParam1.
#define VD_JNI_CAT_(a, b, c) a##b##c
#define VD_JNI_CAT(a, b, c) VD_JNI_CAT_(a, b, c)
// The standard JNI name of a native method of the shell's class.
#define VD_JNI_NAME(method) VD_JNI_CAT(Java_, VARDELUNE_JNI_MANGLED, _##method)

namespace {

// The most any of the bridge's texts can be: its staging buffers hold 511 bytes.
constexpr jsize kMostBytes = 512;

// Copies what `fill` writes (at most the array's length) into the start of `out`; the rest
// of the array keeps its bytes.
template <typename Fill>
void copyInto(JNIEnv* env, jbyteArray out, Fill fill) {
    if (!out)
        return;
    const jsize length = env->GetArrayLength(out);
    // A 2000-byte array gets a 512-byte buffer and a 100-byte array gets 100 bytes, so the copy
    // back fits as long as fill returns no more than the span's size.
    std::vector<uint8_t> bytes(size_t(std::min(length, kMostBytes)));
    const size_t n = fill(std::span<uint8_t>(bytes));
    if (n > 0)
        env->SetByteArrayRegion(out, 0, jsize(n), reinterpret_cast<const jbyte*>(bytes.data()));
}

// The shell's class for as long as the library is loaded.
jclass& boundClass() {
    static jclass natives = nullptr;
    return natives;
}

void report(const char* what) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_WARN, "vardelune", "%s %s", what, VARDELUNE_JNI_CLASS);
#endif
    std::fprintf(stderr, "vardelune: %s %s\n", what, VARDELUNE_JNI_CLASS);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL VD_JNI_NAME(sendGoogleSignResult)(JNIEnv*, jobject) {
    sendGoogleSignResult();
}

JNIEXPORT void JNICALL VD_JNI_NAME(sendParam1)(JNIEnv* env, jobject, jstring code) {
    sendParam1(vdjni::utf8FromJava(env, code));
}

JNIEXPORT void JNICALL VD_JNI_NAME(sendParam2)(JNIEnv*, jobject, jint value) {
    sendParam2(value);
}

JNIEXPORT void JNICALL VD_JNI_NAME(getParam1)(JNIEnv* env, jobject, jbyteArray out) {
    copyInto(env, out, [](std::span<uint8_t> bytes) { return getParam1(bytes); });
}

JNIEXPORT void JNICALL VD_JNI_NAME(getParam100)(JNIEnv* env, jobject, jbyteArray out, jint type) {
    copyInto(env, out, [type](std::span<uint8_t> bytes) { return getParam100(bytes, type); });
}

// JNI_ERR makes the VM refuse the library, so it is kept for a VM without JNI 1.6. A missing class
// still counts as a successful load, with a shell that ignores its calls.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return JNI_ERR;
    jclass natives = env->FindClass(VARDELUNE_JNI_CLASS);
    if (!natives) {
        env->ExceptionClear();
        report("cannot find the shell's class; calls into the shell do nothing:");
        setShell(std::make_unique<vdjni::JniShell>(vm, nullptr));
        return JNI_VERSION_1_6;
    }
    // The local reference from FindClass dies when JNI_OnLoad returns, but the shell needs the
    // class long after that.
    boundClass() = static_cast<jclass>(env->NewGlobalRef(natives));
    env->DeleteLocalRef(natives);
    if (vdjni::registerNatives(env, boundClass()) < 5)
        report("some native methods are not declared by");
    setShell(std::make_unique<vdjni::JniShell>(vm, boundClass()));
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    // The shell holds the class reference without owning it, so it is removed before the reference
    // is deleted.
    setShell(nullptr);
    JNIEnv* env = nullptr;
    if (boundClass() && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        env->DeleteGlobalRef(boundClass());
    boundClass() = nullptr;
}

}  // extern "C"

namespace vdjni {

const char* nativesClassName() {
    return VARDELUNE_JNI_CLASS;
}

int registerNatives(JNIEnv* env, jclass natives) {
    // The VM only reads these texts; older headers declare them char*.
    const auto text = [](const char* s) { return const_cast<char*>(s); };
    const JNINativeMethod methods[] = {
        {text("sendGoogleSignResult"), text("()V"),
         reinterpret_cast<void*>(&VD_JNI_NAME(sendGoogleSignResult))},
        {text("sendParam1"), text("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&VD_JNI_NAME(sendParam1))},
        {text("sendParam2"), text("(I)V"), reinterpret_cast<void*>(&VD_JNI_NAME(sendParam2))},
        {text("getParam1"), text("([B)V"), reinterpret_cast<void*>(&VD_JNI_NAME(getParam1))},
        {text("getParam100"), text("([BI)V"), reinterpret_cast<void*>(&VD_JNI_NAME(getParam100))},
    };
    constexpr int kCount = int(sizeof methods / sizeof methods[0]);
    // The batch fails as a whole if the class lacks even one method. The loop below then tries
    // each entry alone, so one missing method does not cost the others; each failure's exception
    // is cleared before the next JNI call.
    if (env->RegisterNatives(natives, methods, kCount) == JNI_OK)
        return kCount;
    env->ExceptionClear();
    int registered = 0;
    for (const JNINativeMethod& method : methods) {
        if (env->RegisterNatives(natives, &method, 1) == JNI_OK)
            ++registered;
        else
            env->ExceptionClear();
    }
    return registered;
}

}  // namespace vdjni
