#!/usr/bin/env bash
# Load test of vardelune-rankd on loopback with wrk, on both backends: requests per second and
# latency percentiles of views and of submissions, with 0 errors required and every accepted
# submission looked up in the database afterwards.
#
#   bench/rank_load.sh                 # both backends, 10 s per run
#   DURATION=5s bench/rank_load.sh sqlite
#   bench/rank_load.sh --smoke         # a one-second run of each, as a quick check
#   KEEP=1 bench/rank_load.sh          # keep the work folder (logs, databases) afterwards
#   RANKD=/path/to/vardelune-rankd bench/rank_load.sh   # another build of the service
#
# Bounded: every wrk run lasts DURATION (default 10s) on a fixed number of connections (and is
# stopped 30 s later should it hang), every wait for a server gives up after 30 s. It builds
# an optimised service of its own in build/rankd-release (the service needs nothing of the
# game). Not part of scripts/test.
set -euo pipefail
cd "$(dirname "$0")/.."

backends=()
duration=${DURATION:-10s}
for arg in "$@"; do
  case "$arg" in
    --smoke) duration=1s ;;
    sqlite | postgres) backends+=("$arg") ;;
    *) echo "usage: bench/rank_load.sh [--smoke] [sqlite] [postgres]" >&2; exit 2 ;;
  esac
done
((${#backends[@]})) || backends=(sqlite postgres)

server_threads=${SERVER_THREADS:-32}
view_threads=${VIEW_THREADS:-8}
# A connection to the service holds no thread; as many as the service has threads keeps every
# handler busy without queueing in it.
view_connections=${VIEW_CONNECTIONS:-32}
submit_threads=${SUBMIT_THREADS:-8}  # one connection each (see rank_submit.lua)
seed_players=${SEED_PLAYERS:-1000}

limit=$(( ${duration%s} + 30 ))s
command -v wrk >/dev/null || { echo "rank_load: wrk is not installed (scripts/setup)" >&2; exit 1; }

source bench/rank_lib.sh
rank_setup vd_rankload

summary() {  # backend kind wrk-output
  local line
  line=$(grep '^RESULT' <<<"$3")
  local requests duration errors status p50 p90 p99 p999
  requests=$(rank_field "$line" requests)
  duration=$(rank_field "$line" duration_us)
  errors=$(rank_field "$line" socket_errors)
  status=$(rank_field "$line" status_errors)
  p50=$(rank_field "$line" p50_us)
  p90=$(rank_field "$line" p90_us)
  p99=$(rank_field "$line" p99_us)
  p999=$(rank_field "$line" p999_us)
  awk -v b="$1" -v k="$2" -v r="$requests" -v d="$duration" -v e="$errors" -v s="$status" \
    -v a="$p50" -v c="$p90" -v f="$p99" -v g="$p999" 'BEGIN {
      printf "%-9s %-7s %9.0f req/s  p50 %6.2f ms  p90 %6.2f ms  p99 %6.2f ms  p99.9 %6.2f ms  errors %d  non-2xx %d  (%d requests)\n",
        b, k, r / (d / 1e6), a / 1000, c / 1000, f / 1000, g / 1000, e, s, r }'
  [[ $errors -eq 0 && $status -eq 0 ]]
}

failed=0
results=()
for backend in "${backends[@]}"; do
  if [[ $backend == postgres ]]; then
    rank_start_postgres
    psql -q "$(rank_pg_uri postgres)" -c "CREATE DATABASE bench"
    db=$(rank_pg_uri bench)
  else
    db=$work/ranks.sqlite
  fi
  rank_start_service "$db" "$work/$backend.log"
  url=http://127.0.0.1:$port/Vardelune_normal.php
  python3 bench/rank_check.py seed "$port" "$seed_players"

  out=$(timeout "$limit" wrk -t "$view_threads" -c "$view_connections" -d "$duration" --timeout 5s \
    -s bench/rank_view.lua "$url")
  results+=("$(summary "$backend" view "$out")") || failed=1

  out=$(ACKED_FILE=$work/acked-$backend timeout "$limit" wrk -t "$submit_threads" -c "$submit_threads" \
    -d "$duration" --timeout 5s -s bench/rank_submit.lua "$url" -- "$backend")
  results+=("$(summary "$backend" submit "$out")") || failed=1

  kill "$service_pid"  # its last answers are all committed
  wait "$service_pid" 2>/dev/null || true
  check=$(python3 bench/rank_check.py check "$db" "$work/acked-$backend") || failed=1
  results+=("$backend   $check")
done

echo
echo "vardelune-rankd on loopback, $duration per run, $(nproc) cores, service threads $server_threads"
printf '%s\n' "${results[@]}"
exit $failed
