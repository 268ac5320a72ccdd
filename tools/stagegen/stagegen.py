#!/usr/bin/env python3
"""Writes the battle's stage files from the designer's description (stages.toml).

    stagegen.py [--description FILE] --out DIR     write level1..15.plist and level01..04.plist
    stagegen.py [--description FILE] --check DIR   exit 1 when a file in DIR differs from what
                                                   the description gives (and say which)

A map's entry states its intent (which enemies it teaches, how hard it ends, what it pays) and
the levels follow from it; a map may instead pin its records one by one. The output is the
plist form the game reads: a record is [reward, enemyCount, previewTypes, waves], a wave is
[time in seconds, "T,N,P1,P2/..."] with P1 the enemy's speed value before the map factor.
"""

import argparse
import plistlib
import sys
import tomllib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# The battle multiplies an enemy's speed value by this percentage of its map (0: challenge).
MAP_FACTOR = {0: 110, 1: 170, 2: 165, 3: 160, 4: 155, 5: 150, 6: 145, 7: 140, 8: 135,
              9: 130, 10: 125, 11: 120, 12: 120, 13: 115, 14: 115, 15: 110}

CAMPAIGN_MAPS = range(1, 16)
LEVELS = 10
CHALLENGE_MODES = range(1, 5)


class DescriptionError(Exception):
    pass


def lerp(pair, t):
    a, b = pair
    return a + (b - a) * t


def speed_value(on_screen, map_no):
    """The speed value P1 that the map's factor turns into `on_screen` (integer division)."""
    factor = MAP_FACTOR[map_no]
    p1 = max(1, round(on_screen * 100 / factor))
    # The battle truncates P1 * factor / 100; nudge P1 up when rounding fell short.
    while p1 * factor // 100 < round(on_screen) and p1 < 10 ** 6:
        p1 += 1
    return p1


def is_boss(enemy_type):
    return enemy_type.split("_")[0] in ("2", "4")


# ---- pinned records -------------------------------------------------------------------

def parse_pinned(text, where):
    """'reward | previews | t: spec; t: spec' -> a record."""
    parts = [p.strip() for p in text.split("|")]
    if len(parts) != 3:
        raise DescriptionError(f"{where}: a pinned record is 'reward | previews | waves'")
    reward = int(parts[0])
    previews = parts[1].split()
    waves = []
    for item in parts[2].split(";"):
        time, _, spec = item.partition(":")
        waves.append((int(time), spec.strip()))
    return make_record(reward, previews, waves, where)


def make_record(reward, previews, waves, where):
    count = 0
    for _, spec in waves:
        for group in spec.split("/"):
            fields = group.split(",")
            if len(fields) != 4:
                raise DescriptionError(f"{where}: wave group {group!r} is not T,N,P1,P2")
            count += int(fields[1])
    record = [str(reward), str(count), list(previews),
              [[str(t), spec] for t, spec in waves]]
    check_record(record, where)
    return record


def check_record(record, where):
    """The battle's own checks (src/battle/StageData.cpp), so a bad description fails here."""
    reward, count, previews, waves = record
    if int(reward) < 0 or int(count) < 1 or not previews or not waves:
        raise DescriptionError(f"{where}: empty record")
    last, total = 0, 0
    for time, spec in waves:
        if int(time) <= last:
            raise DescriptionError(f"{where}: wave time {time} is not after {last}")
        last = int(time)
        for group in spec.split("/"):
            t, n, p1, p2 = group.split(",")
            kind, prop = (int(x) for x in t.split("_"))
            if not (1 <= kind <= 4) or prop < 1 or min(int(n), int(p1), int(p2)) < 1:
                raise DescriptionError(f"{where}: bad wave group {group!r}")
            total += int(n)
    if total != int(count):
        raise DescriptionError(f"{where}: enemyCount {count} is not {total}")


# ---- generated campaign levels ---------------------------------------------------------

class Roster:
    """Enemy types with their per-type adjustments from [types]."""

    def __init__(self, table):
        self.table = table

    def hp(self, enemy_type, base):
        return max(1, round(base * self.table.get(enemy_type, {}).get("hp", 1.0)))

    def speed(self, enemy_type, base):
        return base * self.table.get(enemy_type, {}).get("speed", 1.0)


def pick_types(new, known, share_new, n):
    """n enemy types: the share of the map's new types spread evenly, the rest from what came
    before, each pool taken in turn. With the same share a longer level starts as the shorter
    one, so a level only adds to the one before it."""
    out, used_new, used_known = [], 0, 0
    for i in range(n):
        take_new = not known or int((i + 1) * share_new + 1e-9) > int(i * share_new + 1e-9)
        if take_new:
            out.append(new[used_new % len(new)])
            used_new += 1
        else:
            out.append(known[used_known % len(known)])
            used_known += 1
    return out


def groups_of(types, speeds, hps):
    """Consecutive equal enemies become one group T,N,P1,P2."""
    groups = []
    for t, s, h in zip(types, speeds, hps):
        if groups and groups[-1][0] == t and groups[-1][2] == s and groups[-1][3] == h:
            groups[-1][1] += 1
        else:
            groups.append([t, 1, s, h])
    return "/".join(f"{t},{n},{s},{h}" for t, n, s, h in groups)


def previews_of(types):
    seen = []
    for t in types:
        if t not in seen:
            seen.append(t)
    return seen


def level_waves(m, level, t, roster, map_no, types):
    """Splits a level's enemies into timed waves; answers [(time, spec)]."""
    size = max(1, round(lerp(m["wave_size"], t)))
    gap = lerp(m["gap"], t)
    waves, time = [], 2.0
    for start in range(0, len(types), size):
        chunk = types[start:start + size]
        base_speed = lerp(m["speed"], t)
        base_hp = lerp(m["hp"], t)
        speeds = [speed_value(roster.speed(x, base_speed), map_no) for x in chunk]
        hps = [roster.hp(x, base_hp) for x in chunk]
        waves.append((round(time), groups_of(chunk, speeds, hps)))
        time += gap + len(chunk) * 1.0
    return waves


def generated_level(m, map_no, level, roster):
    t = (level - 1) / (LEVELS - 2)
    share = 1.0 if level <= m.get("intro", 3) else m.get("mix_share", 0.5)
    n = round(lerp(m["count"], t))
    types = pick_types(m["new"], m.get("known", []), share, n)
    waves = level_waves(m, level, t, roster, map_no, types)
    reward = round(m["reward"] * (1 + 0.1 * (level - 1)))
    return make_record(reward, previews_of(types), waves, f"map {map_no} level {level}")


def boss_level(m, map_no, roster):
    """Level 10: the enemies of level 9 again, and the boss (or bosses) at boss.time."""
    b = m["boss"]
    escorts = pick_types(m["new"], m.get("known", []), m.get("mix_share", 0.5),
                         round(lerp(m["count"], 1.0)))
    waves = level_waves(m, LEVELS - 1, 1.0, roster, map_no, escorts)
    boss_groups = []
    for boss_type in b["types"]:
        if not is_boss(boss_type):
            raise DescriptionError(f"map {map_no}: boss {boss_type} is not of kind 2 or 4")
        boss_groups.append(f"{boss_type},1,{speed_value(b['speed'], map_no)},{b['hp']}")
    spec = "/".join(boss_groups)
    time = round(b["time"])
    # The boss joins the wave that starts at its time, or comes as a wave of its own.
    for i, (t, s) in enumerate(waves):
        if t == time:
            waves[i] = (t, s + "/" + spec)
            break
    else:
        waves.append((time, spec))
        waves.sort()
    previews = previews_of(escorts) + [x for x in b["types"] if x not in escorts]
    reward = round(m["reward"] * b.get("reward", 2.0))
    return make_record(reward, previews, waves, f"map {map_no} level 10")


def campaign_map(m, roster):
    map_no = m["number"]
    if "records" in m:
        records = [parse_pinned(r, f"map {map_no} level {i + 1}")
                   for i, r in enumerate(m["records"])]
    else:
        records = [generated_level(m, map_no, level, roster) for level in range(1, LEVELS)]
        records.append(boss_level(m, map_no, roster))
    if len(records) != LEVELS:
        raise DescriptionError(f"map {map_no}: {len(records)} records, not {LEVELS}")
    if not any(is_boss(g.split(",")[0]) for _, spec in records[-1][3] for g in spec.split("/")):
        raise DescriptionError(f"map {map_no}: level 10 brings no boss")
    return records


# ---- challenge modes -------------------------------------------------------------------

def challenge_mode(c, roster):
    mode = c["mode"]
    where = f"challenge mode {mode}"
    if "record" in c:
        return [parse_pinned(c["record"], where)]
    n_waves = c["waves"]
    waves, time = [], float(c["first"])
    types_seen = []
    for i in range(n_waves):
        t = i / max(1, n_waves - 1)
        count = round(lerp(c["count"], t))
        hp = lerp(c["hp"], t)
        speed = lerp(c["speed"], t)
        pool = c["types"]
        chunk = [pool[(i + k) % len(pool)] for k in range(count)]
        boss_every = c.get("boss_every", 0)
        if boss_every and (i + 1) % boss_every == 0:
            b = c["boss"]
            chunk_boss = b["types"][(i // boss_every) % len(b["types"])]
            chunk.append(chunk_boss)
        speeds, hps = [], []
        for x in chunk:
            if is_boss(x):
                speeds.append(speed_value(c["boss"]["speed"], 0))
                hps.append(round(c["boss"]["hp"] * (1 + t * c["boss"].get("growth", 0))))
            else:
                speeds.append(speed_value(roster.speed(x, speed), 0))
                hps.append(roster.hp(x, hp))
        waves.append((round(time), groups_of(chunk, speeds, hps)))
        types_seen += chunk
        time += lerp(c["gap"], t)
    return [make_record(c["reward"], previews_of(types_seen)[:6], waves, where)]


# ---- files -----------------------------------------------------------------------------

def build(description):
    roster = Roster(description.get("types", {}))
    files = {}
    defaults = description.get("campaign", {})
    maps = {}
    for m in description["map"]:
        merged = {**defaults, **m}
        if "boss" in m:
            merged["boss"] = {**defaults.get("boss", {}), **m["boss"]}
        maps[m["number"]] = merged
    for map_no in CAMPAIGN_MAPS:
        if map_no not in maps:
            raise DescriptionError(f"map {map_no} is not described")
        files[f"level{map_no}.plist"] = campaign_map(maps[map_no], roster)
    modes = {c["mode"]: c for c in description["challenge"]}
    for mode in CHALLENGE_MODES:
        if mode not in modes:
            raise DescriptionError(f"challenge mode {mode} is not described")
        files[f"level0{mode}.plist"] = challenge_mode(modes[mode], roster)
    return {name: plistlib.dumps(records, fmt=plistlib.FMT_XML) for name, records in files.items()}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--description", type=Path, default=HERE / "stages.toml")
    action = parser.add_mutually_exclusive_group(required=True)
    action.add_argument("--out", type=Path, help="write the stage files into this folder")
    action.add_argument("--check", type=Path, help="compare the stage files in this folder")
    args = parser.parse_args(argv)

    try:
        with open(args.description, "rb") as f:
            description = tomllib.load(f)
        files = build(description)
    except (OSError, tomllib.TOMLDecodeError, DescriptionError, KeyError, ValueError) as e:
        print(f"stagegen: {args.description}: {e}", file=sys.stderr)
        return 2

    if args.out:
        args.out.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (args.out / name).write_bytes(data)
        return 0

    stale = []
    for name, data in files.items():
        path = args.check / name
        if not path.exists() or path.read_bytes() != data:
            stale.append(name)
    if stale:
        print("stagegen: these stage files differ from tools/stagegen/stages.toml: "
              + ", ".join(stale) + "\n  regenerate them with: tools/stagegen/stagegen.py "
              "--out assets/stage_data", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
