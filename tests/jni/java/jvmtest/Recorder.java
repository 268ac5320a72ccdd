package jvmtest;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Objects;

/** Every call the game makes into a test Natives class, in order. */
public final class Recorder {
    private Recorder() {}

    /** One call: the class and method that received it, its arguments, the calling thread. */
    public static final class Call {
        public final String owner;
        public final String method;
        public final List<Object> args;
        public final String thread;

        Call(String owner, String method, List<Object> args, String thread) {
            this.owner = owner;
            this.method = method;
            this.args = args;
            this.thread = thread;
        }

        @Override
        public boolean equals(Object other) {
            if (!(other instanceof Call))
                return false;
            Call c = (Call) other;
            return owner.equals(c.owner) && method.equals(c.method) && args.equals(c.args)
                    && thread.equals(c.thread);
        }

        @Override
        public int hashCode() {
            return Objects.hash(owner, method, args, thread);
        }

        @Override
        public String toString() {
            return owner + "." + method + args + " on " + thread;
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static boolean failNext;

    public static synchronized void record(Class<?> owner, String method, Object... args) {
        calls.add(new Call(owner.getName(), method,
                Collections.unmodifiableList(Arrays.asList(args)),
                Thread.currentThread().getName()));
        if (failNext) {
            failNext = false;
            throw new IllegalStateException("the test shell fails this call on purpose");
        }
    }

    /** The calls since the last take. */
    public static synchronized List<Call> take() {
        List<Call> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    /** The next recorded call throws after it was recorded. */
    public static synchronized void failNextCall() {
        failNext = true;
    }
}
