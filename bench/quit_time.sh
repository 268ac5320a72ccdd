#!/usr/bin/env bash
# How long the desktop program takes to end once the player has answered: from SIGTERM (what a
# session's end and a window manager's close both become, an SDL_QUIT) to the process being
# gone, in a real window on an X server of its own (Xvfb), in a battle with its sound playing
# through SDL's disk audio driver, so that the mixer is open as it is with a sound card.
#
#   bench/quit_time.sh                  # the release build, 5 runs
#   RUNS=10 bench/quit_time.sh
#   GAME=build/dev/vardelune bench/quit_time.sh
#   AUDIO=none bench/quit_time.sh       # no audio driver at all
#
# Needs Xvfb and xdotool (scripts/setup installs them). Builds the release build if it is not
# there. Not part of scripts/test: the numbers depend on the machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
audio=${AUDIO:-disk}
source bench/window_lib.sh
window_bench_start quit-time

if [[ "$audio" == disk ]]; then
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
fi
now_ms() { date +%s%3N; }
times=()
for run in $(seq "$runs"); do
  "$game" --window 960x640 --data-dir "$work/data" --stage 1_4 > "$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  window=""
  for _ in $(seq 400); do
    window=$(xdotool search --onlyvisible --name '^Vardelune$' 2> /dev/null | tail -n1 || true)
    [[ -n "$window" ]] && break
    sleep 0.05
  done
  [[ -n "$window" ]] || { echo "quit_time: no window" >&2; cat "$work/game.log" >&2; exit 1; }
  sleep 3  # the battle's opening, with its music and effects playing
  t0=$(now_ms)
  kill -TERM "$game_pid"
  status=0
  wait "$game_pid" || status=$?
  t1=$(now_ms)
  [[ "$status" == 0 ]] || { echo "quit_time: exit code $status" >&2; cat "$work/game.log" >&2; exit 1; }
  times+=($((t1 - t0)))
  echo "run $run: $((t1 - t0)) ms"
  grep '^Q[TA] ' "$work/game.log" | tr '\n' ' ' || true
  echo
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "audio $audio, $runs runs: SIGTERM to exit median $(echo "$sorted" | sed -n "$(((runs + 1) / 2))p") ms, max $(echo "$sorted" | tail -n1) ms"
