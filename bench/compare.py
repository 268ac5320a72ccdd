#!/usr/bin/env python3
"""Paired, interleaved comparison of two builds' battle benchmarks.

    bench/compare.py BEFORE_BUILD AFTER_BUILD [--rounds N] [--filter REGEX] [--window]
                     [--window-only]

Each round runs bench_battle of both builds, one after the other, in alternating order
(before-after, then after-before), so neither side always gets the warmer machine; the table
gives the median of every figure over the rounds. With --window it also runs bench_window of
both builds under xvfb-run the same way (peak memory and idle processor use).
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

FIGURES = ["real_time", "allocs", "allocs_max", "event_us", "median_ms", "median_us"]


def run_battle(build, flt):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    cmd = [os.path.join(build, "bench", "bench_battle"), "--benchmark_out=" + path,
           "--benchmark_out_format=json"]
    if flt:
        cmd.append("--benchmark_filter=" + flt)
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        data = {}  # nothing matched the filter, or the run broke off
    if os.path.exists(path):
        os.unlink(path)
    figures = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = b["name"].split("/iterations")[0] + ("/" + b["label"] if b.get("label") else "")
        figures[name] = {k: b[k] for k in FIGURES if k in b}
        figures[name]["unit"] = b.get("time_unit", "")
    return figures


def run_window(build):
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24 -noreset",
           os.path.join(build, "bench", "bench_window")]
    text = subprocess.run(cmd, capture_output=True, text=True, check=False).stdout
    figures = {}
    m = re.search(r"peak resident memory\s+([\d.]+) MB", text)
    if m:
        figures["window busy battle peak MB"] = {"value": float(m.group(1))}
    m = re.search(r"menu after four battles, resident memory\s+([\d.]+) MB", text)
    if m:
        figures["window menu after 4 battles MB"] = {"value": float(m.group(1))}
    m = re.search(r"processor use\s+([\d.]+) %", text)
    if m:
        figures["window idle title % of a core"] = {"value": float(m.group(1))}
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--filter", default="")
    parser.add_argument("--window", action="store_true")
    parser.add_argument("--window-only", action="store_true")
    args = parser.parse_args()

    samples = {"before": {}, "after": {}}

    def add(side, figures):
        for name, values in figures.items():
            for key, value in values.items():
                if key != "unit":
                    samples[side].setdefault((name, key, values.get("unit", "")), []).append(value)

    for r in range(args.rounds):
        order = [("before", args.before), ("after", args.after)]
        if r % 2:
            order.reverse()
        for side, build in order:
            if not args.window_only:
                add(side, run_battle(build, args.filter))
            if args.window or args.window_only:
                add(side, run_window(build))
        print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)

    keys = sorted(set(samples["before"]) | set(samples["after"]))
    print(f"{'figure':64} {'before':>12} {'after':>12}   (median of {args.rounds} rounds)")
    for key in keys:
        name, figure, unit = key
        label = f"{name} {figure}" + (f" [{unit}]" if figure == "real_time" else "")
        cells = []
        for side in ("before", "after"):
            values = samples[side].get(key)
            cells.append(f"{statistics.median(values):12.2f}" if values else f"{'-':>12}")
        print(f"{label:64} {cells[0]} {cells[1]}")


if __name__ == "__main__":
    main()
