#!/usr/bin/env python3
"""Helpers of bench/rank_load.sh: seed a board through the service, and check afterwards that
every submission the service accepted is in the database with its score."""
import http.client
import subprocess
import sqlite3
import sys


def seed(port, count):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    for i in range(count):
        body = "recieve=seed_%d-Seed%d-%d-1_1/45/12/48/500/1/0/1" % (i, i % 1000, 500 + i)
        conn.request("POST", "/Vardelune_normal.php", body)
        r = conn.getresponse()
        r.read()
        if r.status != 200:
            sys.exit("seeding failed at %d: status %d" % (i, r.status))


def stored(db):
    query = "SELECT user_id, score FROM best_scores WHERE mode = 1 AND name = 'Bench'"
    if db.startswith("postgresql://"):
        out = subprocess.run(["psql", "-At", "-F", " ", "-c", query, db], check=True,
                             capture_output=True, text=True).stdout
        return dict((u, int(s)) for u, s in (line.split(" ") for line in out.splitlines() if line))
    with sqlite3.connect(db) as c:
        return dict(c.execute(query).fetchall())


def check(db, acked_file):
    have = stored(db)
    missing = 0
    acked = 0
    for line in open(acked_file):
        user, score = line.split()
        acked += 1
        if have.get(user) != int(score):
            missing += 1
            if missing <= 5:
                print("missing %s %s (stored: %s)" % (user, score, have.get(user)))
    print("CHECK accepted=%d found=%d missing=%d" % (acked, acked - missing, missing))
    return missing == 0 and acked > 0


if __name__ == "__main__":
    if sys.argv[1] == "seed":
        seed(int(sys.argv[2]), int(sys.argv[3]))
    elif sys.argv[1] == "check":
        sys.exit(0 if check(sys.argv[2], sys.argv[3]) else 1)
