package jvmtest;

/** A shell class that declares only two of the game's native methods. */
final class PartialNatives {
    private PartialNatives() {}

    static native void sendParam1(String code);

    static native void sendParam2(int value);
}
