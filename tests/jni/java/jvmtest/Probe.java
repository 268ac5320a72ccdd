package jvmtest;

/**
 * The test's own window into the game library: it reads the game's side of the bridge back
 * and makes the game call out, as the screens do.
 */
final class Probe {
    private Probe() {}

    // ---- the game's side, read back ----
    static native byte[] languageBytes();

    static native boolean korean();

    static native int nationNumber();

    static native int googleSignedIn();

    static native int campaignCounter();

    static native int challengeCounter();

    static native String boundClass();

    /** Reads the language n times; answers how many reads were neither "ko" nor "english". */
    static native int tornLanguageReads(int n);

    // ---- the player's files ----
    static native void useDataDir(String dir);

    // ---- the game calls out ----
    static native void banners();

    static native void midBanners();

    static native void startCampaignBattle();

    static native void startChallengeBattle();

    static native void setFlurryUserID();

    static native void flurryStage(String stage, boolean won);

    static native void flurryUseGold(String what);

    static native void flurryUseGem(String what);

    static native void flurrySetChallenge();

    static native void flurryHero(int phase, int coins);

    static native void sendLog(int a, int b, int c, int d, int e, int f);

    static native void exitPrompt();

    /** Calls the shell with a wrong signature and with arguments that do not fit theirs. */
    static native void mismatchedCalls();

    /** n analytics events from one native frame. */
    static native void manyCalls(int n);

    /** Hides the battle banner and reports a gem upgrade from a new native thread. */
    static native void callFromNativeThread();

    // ---- linking ----
    static native void unregisterNatives(Class<?> natives);

    static native int registerNatives(Class<?> natives);
}
