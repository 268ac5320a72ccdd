#!/usr/bin/env bash
# Load test of vardelune-rankd on loopback with wrk, on both backends: requests per second and
# latency percentiles of views and of submissions, with 0 errors required and every accepted
# submission looked up in the database afterwards.
#
#   bench/rank_load.sh                 # both backends, 10 s per run
#   DURATION=5s bench/rank_load.sh sqlite
#   bench/rank_load.sh --smoke         # a one-second run of each, as a quick check
#   KEEP=1 bench/rank_load.sh          # keep the work folder (logs, databases) afterwards
#
# Bounded: every wrk run lasts DURATION (default 10s) on a fixed number of connections (and is
# stopped 30 s later should it hang), every wait for a server gives up after 30 s. It builds
# an optimised service of its own in build/rankd-release (the service needs nothing of the
# game). Not part of scripts/test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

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

build=$root/build/rankd-release
cmake -S server -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 8 >/dev/null
rankd=$build/vardelune-rankd

work=$(mktemp -d /tmp/vd_rankload_XXXXXX)
chmod 755 "$work"  # the PostgreSQL cluster runs as another user under root
# The service refuses to run as root: under root it binds, then becomes nobody, which writes
# the database and the log in the work folder.
service_user=()
if [[ $(id -u) -eq 0 ]]; then
  service_user=(--user nobody)
  chown nobody "$work"
fi
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

as_cluster_user() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u nobody -- "$@"; else "$@"; fi
}

start_postgres() {
  local pgbin
  pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
  mkdir -p "$work/pg"
  [[ $(id -u) -eq 0 ]] && chown nobody "$work/pg"
  as_cluster_user "$pgbin/initdb" -D "$work/pg/data" -U rankd -A trust -E UTF8 --locale=C \
    >"$work/pg/initdb.log" 2>&1
  # A durable server as in production: fsync and synchronous commits on (the defaults).
  as_cluster_user "$pgbin/postgres" -D "$work/pg/data" -k "$work/pg" -p 5432 \
    -c listen_addresses= -c max_connections=200 </dev/null >"$work/pg/postgres.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do
    "$pgbin/pg_isready" -q -h "$work/pg" -p 5432 && break
    sleep 0.1
  done
  psql -q "postgresql:///postgres?host=$work/pg&port=5432&user=rankd" -c "CREATE DATABASE bench"
  db="postgresql:///bench?host=$work/pg&port=5432&user=rankd"
}

start_service() {  # db, log; sets port and service_pid
  rm -f "$work/ready"
  "$rankd" --db "$1" --listen 127.0.0.1:0 --threads "$server_threads" --rate-limit 0 \
    --submit-limit 0 --log "$2" --ready-file "$work/ready" "${service_user[@]}" </dev/null >/dev/null &
  service_pid=$!
  pids+=("$service_pid")
  for _ in $(seq 300); do
    [[ -s $work/ready ]] && break
    sleep 0.1
  done
  port=$(cat "$work/ready")
}

summary() {  # backend kind wrk-output
  local line
  line=$(grep '^RESULT' <<<"$3")
  local requests duration errors status p50 p90 p99 p999
  requests=$(sed -E 's/.*requests=([0-9]+).*/\1/' <<<"$line")
  duration=$(sed -E 's/.*duration_us=([0-9]+).*/\1/' <<<"$line")
  errors=$(sed -E 's/.*socket_errors=([0-9]+).*/\1/' <<<"$line")
  status=$(sed -E 's/.*status_errors=([0-9]+).*/\1/' <<<"$line")
  p50=$(sed -E 's/.*p50_us=([0-9]+).*/\1/' <<<"$line")
  p90=$(sed -E 's/.*p90_us=([0-9]+).*/\1/' <<<"$line")
  p99=$(sed -E 's/.*p99_us=([0-9]+).*/\1/' <<<"$line")
  p999=$(sed -E 's/.*p999_us=([0-9]+).*/\1/' <<<"$line")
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
    start_postgres
  else
    db=$work/ranks.sqlite
  fi
  start_service "$db" "$work/$backend.log"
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
