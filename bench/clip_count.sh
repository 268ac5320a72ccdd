#!/usr/bin/env bash
# Full-scale samples in the game's mixed sound: a busy battle (stage 1_4, the squad in the field,
# a shot every half second by mouse hold and release through xdotool) in a real window on an X
# server of its own (Xvfb), its sound recorded by SDL's disk audio driver (signed 16-bit stereo
# at 44.1 kHz), then every sample at +32767 or -32768 counted. The goal is 0.
#
#   bench/clip_count.sh                   # the release build, 30 s of battle
#   SECONDS_EACH=60 bench/clip_count.sh
#   GAME=build/dev/vardelune bench/clip_count.sh
#
# Needs Xvfb, xdotool and python3. Not part of scripts/test: it runs in real time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds_each=${SECONDS_EACH:-30}
source bench/window_lib.sh
window_bench_start clip-count

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
  "$game" --window 960x640 --data-dir "$work/data" --stage 1_4 > "$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")
window=""
for _ in $(seq 400); do
  window=$(xdotool search --onlyvisible --name '^Vardelune$' 2> /dev/null | tail -n1 || true)
  [[ -n "$window" ]] && break
  sleep 0.05
done
[[ -n "$window" ]] || { echo "clip_count: no window" >&2; cat "$work/game.log" >&2; exit 1; }
xdotool windowfocus --sync "$window"
at() { echo "$1 $((640 - $2))"; }
drag() {
  xdotool mousemove --window "$window" $(at "$1" "$2") mousedown 1
  sleep 0.1
  xdotool mousemove --window "$window" $(at 600 300)
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
}
sleep 6  # the opening pan and the inn
drag 54 374; drag 208 374; drag 362 374
xdotool mousemove --window "$window" $(at 850 110) click 1
sleep 3
end=$((SECONDS + seconds_each))
while ((SECONDS < end)); do
  xdotool mousemove --window "$window" $(at 600 420) mousedown 1
  sleep 0.25
  xdotool mouseup 1
  sleep 0.25
done
kill -TERM "$game_pid"
wait "$game_pid" || true
python3 - "$work/sound.raw" << 'PY'
import array, sys
samples = array.array("h")
with open(sys.argv[1], "rb") as f:
    samples.frombytes(f.read())
full = sum(1 for s in samples if s >= 32767 or s <= -32768)
peak = max((abs(s) for s in samples), default=0)
print(f"{len(samples) / 88200:.1f} s recorded, {full} full-scale samples, peak {peak}")
PY
