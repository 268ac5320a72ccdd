#include "jni/JniShell.h"

#include <string_view>
#include <vector>

#include "jni/JavaText.h"

namespace vdjni {

namespace {

// OpenJDK declares AttachCurrentThread's out-parameter as void**, Android's NDK as JNIEnv**;
// this converts to whichever the header asks for.
struct EnvOut {
    JNIEnv** env;
    operator JNIEnv**() const { return env; }
    operator void**() const { return reinterpret_cast<void**>(env); }
};

// Detaches the thread from the VM when the thread ends, if the bridge attached it: a thread
// that ends attached keeps the VM from shutting down (and aborts on Android).
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
thread_local Attachment attachment;

constexpr std::string_view kJavaString = "Ljava/lang/String;";

}  // namespace

JNIEnv* threadEnv(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK)
        return env;
    if (state != JNI_EDETACHED)
        return nullptr;
    char name[] = "vardelune";
    JavaVMAttachArgs args{JNI_VERSION_1_6, name, nullptr};
    if (vm->AttachCurrentThread(EnvOut{&env}, &args) != JNI_OK)
        return nullptr;
    attachment.vm = vm;
    return env;
}

bool argumentsFitSignature(const std::string& signature, const std::vector<JavaArg>& args) {
    std::string_view rest(signature);
    if (rest.empty() || rest.front() != '(')
        return false;
    rest.remove_prefix(1);
    for (const JavaArg& arg : args) {
        if (std::holds_alternative<int>(arg)) {
            if (rest.empty() || rest.front() != 'I')
                return false;
            rest.remove_prefix(1);
        } else {
            if (rest.substr(0, kJavaString.size()) != kJavaString)
                return false;
            rest.remove_prefix(kJavaString.size());
        }
    }
    return rest == ")V";
}

void JniShell::call(const ShellCall& call) {
    if (!natives_ || !argumentsFitSignature(call.signature, call.args))
        return;
    JNIEnv* env = threadEnv(vm_);
    if (!env)
        return;
    // One frame holds every string made here; popping it releases them all.
    if (env->PushLocalFrame(jint(call.args.size()) + 1) != JNI_OK) {
        env->ExceptionClear();
        return;
    }
    const jmethodID method =
        env->GetStaticMethodID(natives_, call.method.c_str(), call.signature.c_str());
    if (!method) {
        env->ExceptionClear();  // NoSuchMethodError: the shell lacks the method
        env->PopLocalFrame(nullptr);
        return;
    }
    std::vector<jvalue> values(call.args.size());
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (const int* number = std::get_if<int>(&call.args[i])) {
            values[i].i = *number;
            continue;
        }
        const auto& text = std::get<std::optional<std::string>>(call.args[i]);
        values[i].l = nullptr;
        if (text) {
            values[i].l = newJavaString(env, *text);
            if (!values[i].l) {  // out of memory: better no call than a null the game never sends
                env->PopLocalFrame(nullptr);
                return;
            }
        }
    }
    env->CallStaticVoidMethodA(natives_, method, values.data());
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();  // the shell's own fault: show it, keep the game running
        env->ExceptionClear();
    }
    env->PopLocalFrame(nullptr);
}

}  // namespace vdjni
