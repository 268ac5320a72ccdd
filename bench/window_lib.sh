# The start the window benches share, sourced by them: the release game (built if missing), a
# work folder removed on exit with every process started, an X server on a display it picks
# itself, and a player made headless, so that the title shows its running soldiers and "touch to
# start". `window_bench_start NAME` sets game, work, pids and DISPLAY; add a pid to pids to have
# it stopped on exit.
window_bench_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}

window_bench_start() {
  game=${GAME:-build/release/vardelune}
  if [[ ! -x "$game" ]]; then
    cmake --preset release > /dev/null
    cmake --build --preset release -j8
  fi
  work=$(mktemp -d "/tmp/vd-$1-XXXXXX")
  pids=()
  trap window_bench_cleanup EXIT

  local fd
  exec {fd}> "$work/display"
  Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"

  mkdir -p "$work/data"
  printf 'frames 49\nseconds 1.05\ntype Kim\ntap 480 280\nframes 5\n' > "$work/new-player.txt"
  "$game" --headless --script "$work/new-player.txt" --data-dir "$work/data" > /dev/null
}
