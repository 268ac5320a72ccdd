#!/usr/bin/env bash
# The desktop program's share of one CPU core in a real window on an X server of its own
# (Xvfb): idle on the title screen, on the title with the exit prompt open over it (the game's
# own box, under which the title goes on running), and in a busy battle (a late stage, the squad in the field,
# a shot every second by mouse hold and release through xdotool). The frame loop runs 60 logic
# steps a second and sleeps between them, so the title must stay far from a whole core.
#
#   bench/window_cpu.sh                    # the release build, SDL's software renderer, 10 s each
#   SECONDS_EACH=20 bench/window_cpu.sh
#   RENDERER=opengl bench/window_cpu.sh    # another SDL render driver (Xvfb's GL is Mesa's, on the CPU)
#   RENDERER=default bench/window_cpu.sh   # the game's own choice
#
# Needs Xvfb and xdotool (scripts/setup installs them). Builds the release build if it is not
# there. Not part of scripts/test: the numbers depend on the machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds_each=${SECONDS_EACH:-10}
renderer=${RENDERER:-software}
source bench/window_lib.sh
window_bench_start window-cpu

ticks=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The share of one core the process used over the next `seconds_each` seconds, in percent.
measure() {
  local pid=$1 before after t0 t1
  before=$(cpu_ticks "$pid")
  t0=$(date +%s.%N)
  sleep "$seconds_each"
  after=$(cpu_ticks "$pid")
  t1=$(date +%s.%N)
  awk -v a="$before" -v b="$after" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    'BEGIN { printf "%.1f", 100 * (b - a) / hz / (t1 - t0) }'
}
start_game() {
  if [[ "$renderer" == default ]]; then
    "$game" --window 960x640 --data-dir "$work/data" "$@" > "$work/game.log" 2>&1 &
  else
    SDL_RENDER_DRIVER=$renderer "$game" --window 960x640 --data-dir "$work/data" "$@" \
      > "$work/game.log" 2>&1 &
  fi
  game_pid=$!
  pids+=("$game_pid")
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Vardelune$' 2> /dev/null | tail -n1 || true)
    [[ -n "$window" ]] && break
    sleep 0.05
  done
  [[ -n "$window" ]] || { echo "window_cpu: no window" >&2; cat "$work/game.log" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
}
# Canvas point (origin bottom left) to the window's own coordinates.
at() { echo "$1 $((640 - $2))"; }
drag() {
  xdotool mousemove --window "$window" $(at "$1" "$2") mousedown 1
  sleep 0.1
  xdotool mousemove --window "$window" $(at 600 300)
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
}

start_game
sleep 4  # past the splash, onto the title
title=$(measure "$game_pid")
xdotool key Escape  # the exit prompt
sleep 1
prompt=$(measure "$game_pid")
kill "$game_pid"; wait "$game_pid" 2> /dev/null || true

start_game --stage 15_9
sleep 6  # the opening pan and the inn
drag 54 374; drag 208 374; drag 362 374
xdotool mousemove --window "$window" $(at 850 110) click 1
sleep 4
# A shot every second while the battle is measured.
(
  while :; do
    xdotool mousemove --window "$window" $(at 600 420) mousedown 1
    sleep 0.5
    xdotool mouseup 1
    sleep 0.5
  done
) &
pids+=($!)
battle=$(measure "$game_pid")

echo "renderer $renderer, ${seconds_each} s each: title ${title} % of a core," \
  "title under the exit prompt ${prompt} %, busy battle ${battle} %"
