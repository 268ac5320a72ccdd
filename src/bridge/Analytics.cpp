/*
 * Turns game events into analytics calls on the shell. The flurry_ helpers build an event name and
 * its texts for sendFlurryEvent, which, like sendLog, packs its arguments beside a matching JNI
 * signature and passes them to callShell.
 */
#include "bridge/Bridge.h"
#include "bridge/Shell.h"

void sendFlurryEvent(int count, const std::string& name, const std::string& p1,
                     const std::string& p2, const std::string& p3, const std::string& p4,
                     const std::string& p5, const std::string& p6, const std::string& p7,
                     const std::string& p8, const std::string& p9) {
    // The count is the first parameter here but the last Java argument, so the list must keep the
    // signature's order: ten strings, then the int.
    callShell(
        {"sendFlurryEvent",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
         "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
         "Ljava/lang/String;Ljava/lang/String;I)V",
         {javaText(name), javaText(p1), javaText(p2), javaText(p3), javaText(p4), javaText(p5),
          javaText(p6), javaText(p7), javaText(p8), javaText(p9), javaInt(count)}});
}

void sendLog(int a, int b, int c, int d, int e, int f) {
    callShell({"sendLog",
               "(IIIIII)V",
               {javaInt(a), javaInt(b), javaInt(c), javaInt(d), javaInt(e), javaInt(f)}});
}

// For stage "1_1" won, the texts are "USER_STAGE_1_1", "1" and "SUCCESS", hence the count 3; p3 to
// p9 travel as null.
void flurry_stage(const std::string& stageName, bool won) {
    sendFlurryEvent(3, "USER_STAGE_" + stageName, "1", won ? "SUCCESS" : "FAIL");
}

void flurry_useGold(const std::string& what) {
    sendFlurryEvent(1, "USE_GOLD_" + what);
}

void flurry_useGem(const std::string& what) {
    sendFlurryEvent(1, "USE_GEM_" + what);
}

void flurry_setChallenge() {
    sendFlurryEvent(1, "CHALLENGE_MODE_PLAY");
}

void flurry_hero(int tag, int phase, int coins, int spare) {
    (void)tag, (void)spare;
    // Without this check every phase other than 0 would be sent as "END".
    if (phase != 0 && phase != 1)
        return;
    sendFlurryEvent(3, "HERO_SHOP", std::to_string(coins), phase == 0 ? "START" : "END");
}

void set_Google_Achievement(int index) {
    (void)index;
}
