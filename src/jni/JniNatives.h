#pragma once
// The native methods of the shell's class `Natives`, exported under the standard JNI names of
// the class the build names (VARDELUNE_JNI_CLASS, e.g. "com/vardelune/game/Natives") and
// registered with RegisterNatives when the VM loads the library, so that they link even
// where the exported names are not looked up.
//
// JNI_OnLoad finds the class, registers the natives on it and installs the JNI shell; a class
// that cannot be found leaves the shell calls as no-ops and the natives to the exported names.

#include <jni.h>

namespace vdjni {

// The class the library binds to, in the slash form FindClass takes.
const char* nativesClassName();

// Registers the five native methods on `natives`, each one alone when the class lacks some
// of them. Answers how many were registered; a failure's exception is cleared.
int registerNatives(JNIEnv* env, jclass natives);

}  // namespace vdjni
