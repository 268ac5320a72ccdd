#pragma once
// The phone build's shell: every call of the game becomes a call of the static Java method of
// the same name and signature on the shell's class `Natives`.

#include <jni.h>

#include "bridge/Shell.h"

namespace vdjni {

// The JNI environment of the calling thread. A thread the VM does not know yet is attached
// under the name "vardelune" and detached again when it ends. Null when the VM refuses.
JNIEnv* threadEnv(JavaVM* vm);

class JniShell final : public Shell {
public:
    // `natives` is a global reference to the shell's class, kept by the caller for as long as
    // this shell is installed; null makes every call a no-op.
    JniShell(JavaVM* vm, jclass natives) : vm_(vm), natives_(natives) {}

    // Looks the static method up by name and signature and calls it with the arguments, texts
    // as new Java strings (null for none). Does nothing when the class or the method is
    // missing, when the arguments do not fit the signature, or when the signature returns a
    // value; an exception from the lookup is cleared, one thrown by the shell is printed and
    // cleared. Every local reference it made is released before it returns.
    void call(const ShellCall& call) override;

private:
    JavaVM* vm_;
    jclass natives_;
};

// Whether `args` fit the JNI signature of a static void method taking only ints and strings.
bool argumentsFitSignature(const std::string& signature, const std::vector<JavaArg>& args);

}  // namespace vdjni
