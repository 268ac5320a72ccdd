package jvmtest;

import java.io.IOException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Objects;

/**
 * Loads the game library into this VM as the phone's shell does, calls its native methods,
 * makes the game call out, and checks what arrived on each side.
 *
 * <p>Arguments: the library, the Natives class it is built for, a Natives class of another
 * package (bound only by registering), a scratch directory, and the file the VM writes its
 * jni+resolve log to. Exits 0 when every check passed.
 */
public final class JvmBridgeTest {
    private static final String[] NATIVE_METHODS = {
        "sendGoogleSignResult", "sendParam1", "sendParam2", "getParam1", "getParam100"
    };

    private static int failures;
    private static int checks;

    private static Class<?> natives;
    private static Class<?> otherNatives;
    private static Path resolveLog;

    public static void main(String[] args) throws Exception {
        if (args.length != 5) {
            System.err.println("usage: JvmBridgeTest LIBRARY NATIVES OTHER_NATIVES DIR LOG");
            System.exit(2);
        }
        System.out.println("VM: " + System.getProperty("java.vm.name") + " "
                + System.getProperty("java.runtime.version") + " ("
                + System.getProperty("java.vendor") + ")");
        natives = Class.forName(args[1]);
        otherNatives = Class.forName(args[2]);
        Path dir = Paths.get(args[3]);
        resolveLog = Paths.get(args[4]);
        deleteTree(dir);
        Files.createDirectories(dir);

        System.load(Paths.get(args[0]).toAbsolutePath().toString());

        loading();
        language();
        nationAndSignIn();
        supportCode(dir);
        advertisingUnits();
        banners();
        fullScreenAdverts();
        analytics();
        exitPrompt();
        missingMethods();
        shellFailures();
        localReferences();
        nativeThreads();
        threadHandover();
        linkingByExportedNames();
        linkingByRegistering();

        deleteTree(dir);
        System.out.println(checks + " checks, " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    // ---- the checks ----

    private static void loading() throws IOException {
        check("JNI_OnLoad binds the shell's class", Probe.boundClass(),
                natives.getName().replace('.', '/'));
        String log = readLog();
        for (String method : NATIVE_METHODS) {
            check("JNI_OnLoad registers " + method,
                    log.contains("[Registering JNI native method " + natives.getName() + "."
                            + method + "]"),
                    true);
        }
        check("loading the library calls nothing", Recorder.take(), List.of());
    }

    private static void language() throws Exception {
        check("no language code before the shell sends one", languageText(), "");
        invoke("sendParam1", "ko");
        check("\"ko\" is stored", languageText(), "ko");
        check("\"ko\" shows Korean", Probe.korean(), true);
        invoke("sendParam1", "en");
        check("\"en\" shows English", Probe.korean(), false);
        invoke("sendParam1", "kr");
        check("\"kr\" shows Korean", Probe.korean(), true);
        invoke("sendParam1", "");
        check("an empty code stores NONE", languageText(), "NONE");
        check("NONE shows English", Probe.korean(), false);
        invoke("sendParam1", (Object) null);
        check("a null code stores NONE", languageText(), "NONE");

        String code200 = "x".repeat(200);
        invoke("sendParam1", code200);
        check("a 200-byte code keeps its first 127 bytes", languageText(), "x".repeat(127));
        invoke("sendParam1", "ko");
        check("a short code after a long one replaces all of it", languageText(), "ko");

        invoke("sendParam1", "a".repeat(126) + "\uAC00");
        check("a code is cut before a character that would not fit", languageText(),
                "a".repeat(126));
        invoke("sendParam1", "\uD83D\uDE00k");  // U+1F600 beyond the 16-bit range
        check("characters beyond U+FFFF arrive as four-byte UTF-8",
                hex(Probe.languageBytes()), "f09f98806b");
        check("nothing called out", Recorder.take(), List.of());
    }

    private static void nationAndSignIn() throws Exception {
        check("not signed in before the shell says so", Probe.googleSignedIn(), 0);
        invoke("sendGoogleSignResult");
        check("sendGoogleSignResult signs in", Probe.googleSignedIn(), 1);
        invoke("sendParam2", 82);
        check("sendParam2 stores the nation number", Probe.nationNumber(), 82);
        invoke("sendParam2", -1);
        check("sendParam2 stores a negative number", Probe.nationNumber(), -1);
    }

    private static void supportCode(Path dir) throws Exception {
        Probe.useDataDir(dir.toString());
        byte[] out = filled(16);
        invoke("getParam1", (Object) out);
        check("without a player the support code is guest", prefix(out, 5), "guest");
        check("the rest of the array keeps its bytes", out[5], (byte) 0x7f);
        byte[] small = filled(3);
        invoke("getParam1", (Object) small);
        check("a small array gets what fits", new String(small, StandardCharsets.UTF_8), "gue");
        invoke("getParam1", (Object) new byte[0]);
        invoke("getParam1", (Object) null);
        check("empty and null arrays are left alone", true, true);

        String id = "VD-7f3a-\uAC00\uD83D\uDE00";
        writeUserFile(dir, id);
        byte[] big = filled(64);
        invoke("getParam1", (Object) big);
        byte[] idBytes = id.getBytes(StandardCharsets.UTF_8);
        check("the support code is the player's id in UTF-8",
                hex(Arrays.copyOf(big, idBytes.length)), hex(idBytes));
        check("no terminating zero after the code", big[idBytes.length], (byte) 0x7f);
        Probe.setFlurryUserID();
        check("the analytics user id reaches Java as the same text", Recorder.take(),
                List.of(call("setFlurryUserId", id)));

        writeUserFile(dir, "c".repeat(700));
        byte[] huge = filled(1000);
        invoke("getParam1", (Object) huge);
        check("an overlong code is cut to the 511 bytes staged", countPrefix(huge, (byte) 'c'),
                511);
        check("after the cut the array keeps its bytes", huge[511], (byte) 0x7f);

        Files.delete(dir.resolve("USER.plist"));
    }

    private static void advertisingUnits() throws Exception {
        List<String> units = new ArrayList<>();
        for (int type = 0; type <= 9; ++type) {
            byte[] out = filled(128);
            invoke("getParam100", out, type);
            int n = 0;
            while (n < out.length && out[n] != (byte) 0x7f)
                ++n;
            String unit = new String(out, 0, n, StandardCharsets.UTF_8);
            check("type " + type + " has an advertising unit", !unit.isEmpty(), true);
            units.add(unit);
        }
        check("the ten units differ", units.stream().distinct().count(), 10L);
        for (int type : new int[] {10, -1, 100}) {
            byte[] out = filled(128);
            invoke("getParam100", out, type);
            check("type " + type + " writes nothing", countPrefix(out, (byte) 0x7f), 128);
        }
        byte[] tiny = filled(4);
        invoke("getParam100", tiny, 0);
        check("a small array gets the unit's start", new String(tiny, StandardCharsets.UTF_8),
                units.get(0).substring(0, 4));
        invoke("getParam100", null, 0);
        check("nothing called out", Recorder.take(), List.of());
    }

    private static void banners() {
        Probe.banners();
        List<Recorder.Call> calls = Recorder.take();
        check("the show requests make no call, each of six hides hides the banner",
                methods(calls), Collections.nCopies(6, "hide_bannerView"));
        check("banner calls go to the shell's class", owners(calls), List.of(natives.getName()));
        check("banner calls carry nothing", calls.get(0).args, List.of());
        check("they run on the calling Java thread", calls.get(0).thread, "main");

        Probe.midBanners();
        calls = Recorder.take();
        check("the failed panel's banner arrives with its position; the pause panel's finds "
                        + "no method; one hide",
                methods(calls), List.of("show_midbannerView_GameEnd_Failed", "hide_midbannerView"));
        check("the position is (5, 5)", calls.get(0).args, List.of(5, 5));
    }

    private static void fullScreenAdverts() {
        List<Integer> shownOn = new ArrayList<>();
        for (int start = 1; start <= 15; ++start) {
            Probe.startCampaignBattle();
            List<Recorder.Call> calls = Recorder.take();
            if (!calls.isEmpty()) {
                check("campaign start " + start + " shows the game advert", methods(calls),
                        List.of("show_fullbannerView_Game"));
                shownOn.add(start);
            }
        }
        check("every fifth campaign start shows the advert", shownOn, List.of(5, 10, 15));
        check("the campaign counter is back at 0", Probe.campaignCounter(), 0);

        shownOn.clear();
        for (int start = 1; start <= 7; ++start) {
            Probe.startChallengeBattle();
            List<Recorder.Call> calls = Recorder.take();
            if (!calls.isEmpty()) {
                check("challenge start " + start + " shows the challenge advert", methods(calls),
                        List.of("show_fullbannerView_Challenge"));
                shownOn.add(start);
            }
        }
        check("every third challenge start shows the advert", shownOn, List.of(3, 6));
        check("the challenge counter stands at 1", Probe.challengeCounter(), 1);
        check("the campaign counter is untouched", Probe.campaignCounter(), 0);
    }

    private static void analytics() {
        Probe.setFlurryUserID();
        check("setFlurryUserId gets guest without a player", Recorder.take(),
                List.of(call("setFlurryUserId", "guest")));

        Probe.flurryStage("3-7", true);
        check("a won stage", Recorder.take(),
                List.of(event(3, "USER_STAGE_3-7", "1", "SUCCESS")));
        Probe.flurryStage("Challenge_0-2", false);
        check("a challenge's end", Recorder.take(),
                List.of(event(3, "USER_STAGE_Challenge_0-2", "1", "FAIL")));
        Probe.flurryUseGold("SHOE");
        check("gold spent: nine parameters as null", Recorder.take(),
                List.of(event(1, "USE_GOLD_SHOE")));
        Probe.flurryUseGem("UPGRADE");
        check("gems spent", Recorder.take(), List.of(event(1, "USE_GEM_UPGRADE")));
        Probe.flurrySetChallenge();
        check("a challenge started", Recorder.take(), List.of(event(1, "CHALLENGE_MODE_PLAY")));
        Probe.flurryHero(0, 1250);
        Probe.flurryHero(1, 0);
        Probe.flurryHero(2, 10);
        check("the soldier shop opened and left; no other phase", Recorder.take(),
                List.of(event(3, "HERO_SHOP", "1250", "START"), event(3, "HERO_SHOP", "0", "END")));
        Probe.sendLog(300, 0, 1250, -1, -1, -1);
        check("sendLog passes six ints", Recorder.take(),
                List.of(call("sendLog", 300, 0, 1250, -1, -1, -1)));
    }

    private static void exitPrompt() {
        Probe.exitPrompt();
        check("the back key's exit prompt", Recorder.take(), List.of(call("MsgPopupAppExit")));
    }

    private static void missingMethods() {
        Probe.mismatchedCalls();
        check("a wrong signature or unfitting arguments call nothing", Recorder.take(),
                List.of());
        Probe.exitPrompt();
        check("the next call goes through", methods(Recorder.take()),
                List.of("MsgPopupAppExit"));
    }

    private static void shellFailures() {
        System.out.println("(the shell's exception printed next is expected)");
        Recorder.failNextCall();
        Probe.exitPrompt();  // would throw here if the exception were left pending
        check("a call whose Java method throws was made", methods(Recorder.take()),
                List.of("MsgPopupAppExit"));
        Probe.banners();
        check("and the game goes on calling", Recorder.take().size(), 6);
    }

    private static void localReferences() {
        // Four strings a call: a reference kept per call would overrun the frame's capacity
        // (which the VM's JNI checks report) long before this.
        Probe.manyCalls(5000);
        List<Recorder.Call> calls = Recorder.take();
        check("5000 events from one native frame arrive", calls.size(), 5000);
        check("the last one intact", calls.get(4999), event(3, "USER_STAGE_1-1", "1", "SUCCESS"));
    }

    private static void nativeThreads() {
        for (int round = 1; round <= 2; ++round) {
            Probe.callFromNativeThread();
            List<Recorder.Call> calls = Recorder.take();
            check("round " + round + ": calls from a native thread arrive", methods(calls),
                    List.of("hide_bannerView", "sendFlurryEvent"));
            check("round " + round + ": the thread was attached under the game's name",
                    calls.get(0).thread, "vardelune");
            boolean stillAttached = Thread.getAllStackTraces().keySet().stream().anyMatch(
                    t -> t.getName().equals("vardelune"));
            check("round " + round + ": and detached when it ended", stillAttached, false);
        }
    }

    private static void threadHandover() throws Exception {
        // The shell's thread writes the language while the game's thread reads it.
        Thread shell = new Thread(() -> {
            try {
                for (int i = 0; i < 20000; ++i)
                    invoke("sendParam1", i % 2 == 0 ? "ko" : "english");
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        }, "shell");
        invoke("sendParam1", "english");
        shell.start();
        int torn = Probe.tornLanguageReads(20000);
        shell.join();
        check("the game never reads a half-written language code", torn, 0);
    }

    private static void linkingByExportedNames() throws Exception {
        check("so far every native linked by registering, none by name",
                readLog().contains("Dynamic-linking native method " + natives.getName() + "."),
                false);
        Probe.unregisterNatives(natives);
        invoke("sendParam1", "kr");
        invoke("sendParam2", 7);
        invoke("sendGoogleSignResult");
        byte[] code = filled(8);
        invoke("getParam1", (Object) code);
        byte[] unit = filled(8);
        invoke("getParam100", unit, 1);
        check("unregistered, sendParam1 still works", languageText(), "kr");
        check("unregistered, sendParam2 still works", Probe.nationNumber(), 7);
        check("unregistered, getParam1 still works", prefix(code, 5), "guest");
        check("unregistered, getParam100 still works", unit[0] != (byte) 0x7f, true);
        String log = readLog();
        for (String method : NATIVE_METHODS) {
            check(method + " links by its exported JNI name",
                    log.contains("[Dynamic-linking native method " + natives.getName() + "."
                            + method + " ... JNI]"),
                    true);
        }
    }

    private static void linkingByRegistering() throws Exception {
        boolean unlinked = false;
        try {
            otherNatives.getMethod("sendParam1", String.class).invoke(null, "ko");
        } catch (InvocationTargetException e) {
            unlinked = e.getCause() instanceof UnsatisfiedLinkError;
        }
        check("a Natives class of another package has no exported names", unlinked, true);
        check("registering binds all five natives to it", Probe.registerNatives(otherNatives), 5);
        invoke("sendParam1", "en");
        otherNatives.getMethod("sendParam1", String.class).invoke(null, "ko");
        check("and then they work", languageText(), "ko");
        check("a class declaring two of them gets those two",
                Probe.registerNatives(PartialNatives.class), 2);
        PartialNatives.sendParam2(11);
        check("and they work", Probe.nationNumber(), 11);
        check("the game still calls the class it was built for", Probe.boundClass(),
                natives.getName().replace('.', '/'));
    }

    // ---- helpers ----

    private static void invoke(String method, Object... args) throws Exception {
        Class<?>[] types = new Class<?>[args.length];
        for (Method m : natives.getMethods()) {
            if (m.getName().equals(method) && m.getParameterCount() == args.length) {
                types = m.getParameterTypes();
                break;
            }
        }
        try {
            natives.getMethod(method, types).invoke(null, args);
        } catch (InvocationTargetException e) {
            Throwable cause = e.getCause();
            if (cause instanceof Exception)
                throw (Exception) cause;
            throw (Error) cause;
        }
    }

    private static String languageText() {
        return new String(Probe.languageBytes(), StandardCharsets.UTF_8);
    }

    private static Recorder.Call call(String method, Object... args) {
        return new Recorder.Call(natives.getName(), method, Arrays.asList(args), "main");
    }

    /** An analytics event as the game sends it: ten texts, missing ones null, then the count. */
    private static Recorder.Call event(int count, String... texts) {
        Object[] args = new Object[11];
        System.arraycopy(texts, 0, args, 0, texts.length);
        args[10] = count;
        return call("sendFlurryEvent", args);
    }

    private static List<String> methods(List<Recorder.Call> calls) {
        List<String> names = new ArrayList<>();
        for (Recorder.Call c : calls)
            names.add(c.method);
        return names;
    }

    private static List<String> owners(List<Recorder.Call> calls) {
        return calls.stream().map(c -> c.owner).distinct().toList();
    }

    private static byte[] filled(int n) {
        byte[] bytes = new byte[n];
        Arrays.fill(bytes, (byte) 0x7f);
        return bytes;
    }

    private static String prefix(byte[] bytes, int n) {
        return new String(bytes, 0, n, StandardCharsets.UTF_8);
    }

    private static int countPrefix(byte[] bytes, byte value) {
        int n = 0;
        while (n < bytes.length && bytes[n] == value)
            ++n;
        return n;
    }

    private static String hex(byte[] bytes) {
        StringBuilder out = new StringBuilder();
        for (byte b : bytes)
            out.append(String.format("%02x", b));
        return out.toString();
    }

    private static String readLog() throws IOException {
        return Files.exists(resolveLog) ? Files.readString(resolveLog) : "";
    }

    private static void writeUserFile(Path dir, String userId) throws IOException {
        String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                + "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                + "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                + "<plist version=\"1.0\">\n<array>\n"
                + "\t<string>Mina</string>\n\t<string>100</string>\n\t<string>1_1</string>\n"
                + "\t<string>" + userId + "</string>\n"
                + "\t<string>0</string>\n\t<string>0</string>\n"
                + "</array>\n</plist>\n";
        Files.writeString(dir.resolve("USER.plist"), xml, StandardCharsets.UTF_8);
    }

    private static void deleteTree(Path dir) throws IOException {
        if (!Files.exists(dir))
            return;
        try (var paths = Files.walk(dir)) {
            for (Path p : paths.sorted(Collections.reverseOrder()).toList())
                Files.delete(p);
        }
    }

    private static void check(String what, Object got, Object want) {
        ++checks;
        if (Objects.equals(got, want)) {
            System.out.println("ok   " + what);
            return;
        }
        ++failures;
        System.out.println("FAIL " + what + "\n       got:  " + got + "\n       want: " + want);
    }
}
