#!/usr/bin/env python3
"""Slow and idle clients against vardelune-rankd, and the latency of a fresh view meanwhile.

Opens IDLE connections that never send a byte and SLOW connections that send a request's
head one header line a second, from many loopback addresses (SPREAD connections each), and
keeps them open: any the service closes are opened again at once, as an attacker would. Once
they are all open, it starts VIEWS fresh views from 127.0.0.1 at RATE a second, each on a
new connection, without waiting for the one before (an open loop: a stalled service cannot
slow the measurement down), and reports how long each took to its last byte. A view that
takes longer than TIMEOUT seconds (the game's 15) counts as failed.

    rank_slow_clients.py PORT [--idle 1000] [--slow 100] [--spread 10] [--views 200]
                              [--rate 20] [--timeout 15] [--one-address]
"""

import argparse
import errno
import os
import resource
import selectors
import signal
import socket
import sys
import time

REQUEST = (b"POST /Vardelune_normal.php HTTP/1.1\r\nHost: rankd\r\nContent-Length: 4\r\n"
           b"Connection: close\r\n\r\nnull")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("port", type=int)
    ap.add_argument("--idle", type=int, default=1000)
    ap.add_argument("--slow", type=int, default=100)
    ap.add_argument("--spread", type=int, default=10, help="attacker connections per address")
    ap.add_argument("--views", type=int, default=200)
    ap.add_argument("--rate", type=float, default=20.0)
    ap.add_argument("--timeout", type=float, default=15.0)
    ap.add_argument("--one-address", action="store_true",
                    help="every attacker connection from 127.0.0.2")
    args = ap.parse_args()

    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    need = args.idle + args.slow + args.views + 64
    if soft < need:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(need, soft)), hard))

    sel = selectors.DefaultSelector()
    target = ("127.0.0.1", args.port)

    def attacker_address(k):
        if args.one_address:
            return "127.0.0.2"
        a = k // args.spread
        return "127.%d.%d.%d" % (10 + a // 62500, (a // 250) % 250 + 1, a % 250 + 1)

    class Attacker:
        def __init__(self, k, slow):
            self.k, self.slow, self.sock, self.started = k, slow, None, False
            self.reopened = -1

        def open(self):
            self.reopened += 1
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setblocking(False)
            s.bind((attacker_address(self.k), 0))
            s.connect_ex(target)
            self.sock, self.started = s, False
            sel.register(s, selectors.EVENT_READ, self)

        def close(self):
            try:
                sel.unregister(self.sock)
            except (KeyError, ValueError):
                pass
            self.sock.close()

        def readable(self):
            try:
                data = self.sock.recv(4096)
            except BlockingIOError:
                return
            except OSError:
                data = b""
            if not data:  # closed by the service: open another
                self.close()
                self.open()

        def tick(self, n):
            if not self.slow:
                return
            try:
                if not self.started:
                    self.sock.send(b"POST /Vardelune_normal.php HTTP/1.1\r\n")
                    self.started = True
                else:
                    self.sock.send(b"X-Slow-%d: 1\r\n" % n)
            except OSError:
                pass  # not connected yet, or closed: the read side notices

    class View:
        def __init__(self):
            self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.sock.setblocking(False)
            self.start = time.monotonic()
            self.sent = False
            self.data = b""
            self.done = None  # seconds, or False when it failed
            err = self.sock.connect_ex(target)
            if err not in (0, errno.EINPROGRESS):
                self.finish(False)
                return
            sel.register(self.sock, selectors.EVENT_WRITE, self)

        def finish(self, ok):
            self.done = (time.monotonic() - self.start) if ok else False
            try:
                sel.unregister(self.sock)
            except (KeyError, ValueError):
                pass
            self.sock.close()

        def complete(self):
            head, sep, body = self.data.partition(b"\r\n\r\n")
            if not sep:
                return False
            for line in head.split(b"\r\n")[1:]:
                name, _, value = line.partition(b":")
                if name.strip().lower() == b"content-length":
                    return len(body) >= int(value)
            return False

        def ready(self, mask):
            if not self.sent:
                if self.sock.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR):
                    return self.finish(False)
                try:
                    self.sock.send(REQUEST)
                except OSError:
                    return self.finish(False)
                self.sent = True
                sel.modify(self.sock, selectors.EVENT_READ, self)
                return
            try:
                chunk = self.sock.recv(65536)
            except BlockingIOError:
                return
            except OSError:
                chunk = b""
            self.data += chunk
            if self.complete():
                return self.finish(self.data.startswith(b"HTTP/1.1 200"))
            if not chunk:
                self.finish(False)

    # The attackers run in a process of their own: one reopening refused connections as fast
    # as it can must not slow down the clock of the views.
    ready_r, ready_w = os.pipe()
    attacker_pid = os.fork()
    if attacker_pid == 0:
        os.close(ready_r)
        attack(args, sel, Attacker, ready_w)
        os._exit(0)
    os.close(ready_w)
    os.read(ready_r, 1)  # settled
    sel = selectors.DefaultSelector()
    try:
        result = measure(args, sel, View)
    finally:
        os.kill(attacker_pid, signal.SIGTERM)
        os.waitpid(attacker_pid, 0)
    reopened = int(os.read(ready_r, 64) or b"0")
    print(result.replace("REOPENED", str(reopened)))
    return 0


def attack(args, sel, Attacker, ready_w):
    attackers = [Attacker(k, False) for k in range(args.idle)]
    attackers += [Attacker(args.idle + k, True) for k in range(args.slow)]
    for a in attackers:
        a.open()
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))

    def pump(seconds):
        end = time.monotonic() + seconds
        while not stop:
            left = end - time.monotonic()
            if left <= 0:
                return
            try:
                events = sel.select(timeout=min(left, 0.05))
            except InterruptedError:
                continue
            for key, _ in events:
                key.data.readable()

    tick = 0
    while not stop:
        for a in attackers:
            a.tick(tick)
        tick += 1
        pump(1.0)
        if tick == 2:  # accepted, and the first header lines out
            os.write(ready_w, b"x")
    os.write(ready_w, b"%d" % sum(a.reopened for a in attackers))


def measure(args, sel, View):

    def pump(seconds):
        for key, mask in sel.select(timeout=seconds):
            key.data.ready(mask)

    views = []
    t0 = time.monotonic()
    while len(views) < args.views or any(v.done is None for v in views):
        now = time.monotonic()
        while len(views) < args.views and t0 + len(views) / args.rate <= now:
            views.append(View())
        for v in views:
            if v.done is None and now - v.start > args.timeout:
                v.finish(False)
        pump(0.002)

    times = sorted(v.done * 1000 for v in views if v.done is not False)
    failed = sum(1 for v in views if v.done is False)

    def pct(p):
        if not times:
            return float("nan")
        return times[min(len(times) - 1, int(p / 100.0 * len(times)))]

    where = ("one address" if args.one_address
             else "%d addresses" % ((args.idle + args.slow + args.spread - 1) // args.spread))
    return ("RESULT idle=%d slow=%d from=%s views=%d answered=%d failed=%d p50_ms=%.2f "
          "p90_ms=%.2f p99_ms=%.2f max_ms=%.2f attackers_reopened=%d"
          % (args.idle, args.slow, where.replace(" ", "_"), len(views), len(times), failed,
             pct(50), pct(90), pct(99), times[-1] if times else float("nan"), 0)
          ).replace("attackers_reopened=0", "attackers_reopened=REOPENED")


if __name__ == "__main__":
    sys.exit(main())
