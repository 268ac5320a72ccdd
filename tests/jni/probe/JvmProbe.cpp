// The native side of the JVM test's class jvmtest.Probe: reads the game's side of the bridge
// back and makes the game call out as its screens do. Linked into the test's game library
// next to the bridge, so it sees the very values the shell's calls changed.

#include <jni.h>

#include <cstring>
#include <string>
#include <thread>

#include "bridge/Bridge.h"
#include "bridge/Shell.h"
#include "data/Identity.h"
#include "engine/platform/FileUtils.h"
#include "jni/JavaText.h"
#include "jni/JniNatives.h"

extern "C" {

// The functions here are found by their JNI names, so renaming one breaks its link to the static
// method of jvmtest.Probe. The language code goes back as raw bytes, so Java sees exactly what the
// game holds, with no text conversion between.
JNIEXPORT jbyteArray JNICALL Java_jvmtest_Probe_languageBytes(JNIEnv* env, jclass) {
    const std::string code = shellLanguage();
    jbyteArray out = env->NewByteArray(jsize(code.size()));
    // NewByteArray returns null with an exception pending when memory runs out; the null is passed
    // on and Java gets the exception.
    if (out)
        env->SetByteArrayRegion(out, 0, jsize(code.size()),
                                reinterpret_cast<const jbyte*>(code.data()));
    return out;
}

JNIEXPORT jboolean JNICALL Java_jvmtest_Probe_korean(JNIEnv*, jclass) {
    return isKoreanLanguage() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_jvmtest_Probe_nationNumber(JNIEnv*, jclass) {
    return g_nNation;
}

JNIEXPORT jint JNICALL Java_jvmtest_Probe_googleSignedIn(JNIEnv*, jclass) {
    return g_nGoogleSignedin;
}

JNIEXPORT jint JNICALL Java_jvmtest_Probe_campaignCounter(JNIEnv*, jclass) {
    return g_nCnt_Fullbanner_Game;
}

JNIEXPORT jint JNICALL Java_jvmtest_Probe_challengeCounter(JNIEnv*, jclass) {
    return g_nCnt_Fullbanner_Challenge;
}

JNIEXPORT jstring JNICALL Java_jvmtest_Probe_boundClass(JNIEnv* env, jclass) {
    return vdjni::newJavaString(env, vdjni::nativesClassName());
}

// Counts reads that give neither of two codes. The count means something only if the language is
// one of these two beforehand and other threads set nothing else meanwhile; any third code counts
// as torn.
JNIEXPORT jint JNICALL Java_jvmtest_Probe_tornLanguageReads(JNIEnv*, jclass, jint n) {
    int torn = 0;
    for (jint i = 0; i < n; ++i) {
        const std::string code = shellLanguage();
        if (code != "ko" && code != "english")
            ++torn;
    }
    return torn;
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_useDataDir(JNIEnv* env, jclass, jstring dir) {
    engine::FileUtils::getInstance()->setWritablePath(vdjni::utf8FromJava(env, dir));
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_banners(JNIEnv*, jclass) {
    show_banner_MainMenu(0, 0);
    hide_banner_MainMenu();
    // The two values differ, so swapped coordinates would show on the Java side.
    show_banner_Game(10, 20);
    hide_banner_Game();
    show_banner_Title(0, 0);
    hide_banner_Title();
    show_banner_Guide(0, 0);
    hide_banner_Guide();
    show_banner_Campaign(0, 0);
    hide_banner_Campaign();
    show_banner_SelectShop(0, 0);
    hide_banner_SelectShop();
}

// Both are shown before either is hidden, unlike the strict show and hide pairs in banners.
JNIEXPORT void JNICALL Java_jvmtest_Probe_midBanners(JNIEnv*, jclass) {
    show_midbanner_GameEnd_Failed(5, 5);
    show_midbanner_GameEnd_Pause(5, 5);
    hide_midbanner_GameEnd_Failed();
    hide_midbanner_GameEnd_Pause();
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_startCampaignBattle(JNIEnv*, jclass) {
    countFullbanner_Game();
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_startChallengeBattle(JNIEnv*, jclass) {
    countFullbanner_Challenge();
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_setFlurryUserID(JNIEnv*, jclass) {
    setFlurryUserID();
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_flurryStage(JNIEnv* env, jclass, jstring stage,
                                                      jboolean won) {
    // The flag is true only for exactly JNI_TRUE.
    flurry_stage(vdjni::utf8FromJava(env, stage), won == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_flurryUseGold(JNIEnv* env, jclass, jstring what) {
    flurry_useGold(vdjni::utf8FromJava(env, what));
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_flurryUseGem(JNIEnv* env, jclass, jstring what) {
    flurry_useGem(vdjni::utf8FromJava(env, what));
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_flurrySetChallenge(JNIEnv*, jclass) {
    flurry_setChallenge();
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_flurryHero(JNIEnv*, jclass, jint phase, jint coins) {
    // Java chooses phase and coins; the first and last arguments are fixed, so a test can expect
    // 300 and -1 there.
    flurry_hero(300, phase, coins, -1);
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_sendLog(JNIEnv*, jclass, jint a, jint b, jint c, jint d,
                                                  jint e, jint f) {
    sendLog(a, b, c, d, e, f);
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_exitPrompt(JNIEnv*, jclass) {
    callMsgPopupAppExit();
}

// The calls fail at different points. The first and last have arguments that fit their own
// signature, so only the method lookup can refuse them; the three between already break the rule
// that arguments must fit a void signature.
JNIEXPORT void JNICALL Java_jvmtest_Probe_mismatchedCalls(JNIEnv*, jclass) {
    callShell({"hide_bannerView", "(I)V", {javaInt(1)}});       // no such overload
    callShell({"hide_bannerView", "()V", {javaInt(1)}});        // more arguments than taken
    callShell({"sendLog", "(IIIIII)V", {javaText("1")}});       // a text for an int
    callShell({"MsgPopupAppExit", "()Z", {}});                  // not a void method
    callShell({"show_achievementView", "(I)V", {javaInt(3)}});  // a method of no shell
}

// The whole loop runs inside one native call. JNI frees local references when a native method
// returns to Java, so references left behind by each shell call would pile up over n rounds.
JNIEXPORT void JNICALL Java_jvmtest_Probe_manyCalls(JNIEnv*, jclass, jint n) {
    for (jint i = 0; i < n; ++i)
        flurry_stage("1-1", true);
}

JNIEXPORT void JNICALL Java_jvmtest_Probe_callFromNativeThread(JNIEnv*, jclass) {
    // A thread started by native code is not attached to the VM and has no JNIEnv of its own,
    // unlike the Java threads that enter the other functions here.
    std::thread game([] {
        hide_banner_Game();
        flurry_useGem("UPGRADE");
    });
    // Waiting here means both shell calls have been made before Java continues, and the thread
    // object must be joined before it is destroyed.
    game.join();
}

// The named class is the one whose natives are unbound, not Probe itself, which arrives as the
// unnamed argument. registerNatives below binds them again.
JNIEXPORT void JNICALL Java_jvmtest_Probe_unregisterNatives(JNIEnv* env, jclass, jclass natives) {
    env->UnregisterNatives(natives);
}

JNIEXPORT jint JNICALL Java_jvmtest_Probe_registerNatives(JNIEnv* env, jclass, jclass natives) {
    // The result is handed to Java unchanged, so the test can judge the binding itself.
    return vdjni::registerNatives(env, natives);
}

}  // extern "C"
