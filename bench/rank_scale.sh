#!/usr/bin/env bash
# Ranks at any size: vardelune-rankd with boards of 1,000, 100,000 and 1,000,000 players
# seeded straight into the store, on both backends. For each size, wrk measures submissions
# (each a new player, 8 connections), views and /healthz (32 connections each, by turns; the
# medians shown, and the median of each view run's rate over its /healthz run's). Targets: the
# submit rate at 1,000,000 players at least 0.8 of the rate at 1,000; views at least 90 % of
# /healthz's rate; on PostgreSQL at least 5,000 submits a second.
#
#   bench/rank_scale.sh                      # both backends, 10 s per run
#   DURATION=3s SIZES="1000 100000" bench/rank_scale.sh sqlite
#   ROUNDS=5 bench/rank_scale.sh             # views and /healthz by turns, 5 times (default 3)
#   PG_SHARED_BUFFERS=1GB bench/rank_scale.sh postgres   # PostgreSQL's default is 128MB
#   KEEP=1 bench/rank_scale.sh               # keep the work folder afterwards
#   RANKD=/path/to/vardelune-rankd bench/rank_scale.sh   # another build of the service
#
# Bounded: every wrk run lasts DURATION (stopped 30 s later should it hang), every wait for a
# server gives up after 30 s. It builds an optimised service of its own in
# build/rankd-release unless RANKD names one. Not part of scripts/test.
set -euo pipefail
cd "$(dirname "$0")/.."

backends=()
for arg in "$@"; do
  case "$arg" in
    sqlite | postgres) backends+=("$arg") ;;
    *) echo "usage: bench/rank_scale.sh [sqlite] [postgres]" >&2; exit 2 ;;
  esac
done
((${#backends[@]})) || backends=(sqlite postgres)
duration=${DURATION:-10s}
rounds=${ROUNDS:-3}
sizes=${SIZES:-1000 100000 1000000}
threads=${SERVER_THREADS:-32}
limit=$(( ${duration%s} + 30 ))s
command -v wrk >/dev/null || { echo "rank_scale: wrk is not installed (scripts/setup)" >&2; exit 1; }

source bench/rank_lib.sh
server_threads=$threads
rank_setup vd_rankscale
pg_uri() { rank_pg_uri "$1"; }

# The table as the service makes it; the service fills its histogram from it when it opens.
schema="CREATE TABLE best_scores (mode INTEGER NOT NULL, user_id TEXT NOT NULL,
  name TEXT NOT NULL, country TEXT NOT NULL, score BIGINT NOT NULL, heroes TEXT NOT NULL,
  achieved_at BIGINT NOT NULL, PRIMARY KEY (mode, user_id));
  CREATE INDEX best_scores_board ON best_scores (mode, score DESC, achieved_at, user_id);"

seed() {  # backend size; sets db
  local backend=$1 n=$2
  if [[ $backend == sqlite ]]; then
    db=$work/ranks-$n.sqlite
    python3 - "$db" "$n" "$schema" <<'EOF'
import random, sqlite3, sys
db, n, schema = sys.argv[1], int(sys.argv[2]), sys.argv[3]
c = sqlite3.connect(db)
c.executescript(schema)
rng = random.Random(7)
c.executemany("INSERT INTO best_scores VALUES (1, ?, 'Seeded', 'ZZ', ?, '', ?)",
              (("seed%d" % i, rng.randrange(0, 2000001), i) for i in range(n)))
c.commit()
c.close()
EOF
    [[ $(id -u) -eq 0 ]] && chown nobody "$db"
  else
    psql -q "$(pg_uri postgres)" -c "CREATE DATABASE scale$n"
    db=$(pg_uri "scale$n")
    psql -q "$db" -c "$schema" -c "INSERT INTO best_scores SELECT 1, 'seed' || g, 'Seeded', 'ZZ',
      floor(random() * 2000001)::bigint, '', g FROM generate_series(1, $n) g" -c "VACUUM ANALYZE"
    # The seed's own writes are flushed now, not by a checkpoint in the middle of the runs.
    psql -q "$db" -c "CHECKPOINT"
  fi
}

rate() {  # wrk output: requests per second, or 0 with errors
  local line requests us errors status
  line=$(grep '^RESULT' <<<"$1" || true)
  [[ -n $line ]] || { echo 0; return; }
  requests=$(rank_field "$line" requests)
  us=$(rank_field "$line" duration_us)
  errors=$(rank_field "$line" socket_errors)
  status=$(rank_field "$line" status_errors)
  if ((errors + status > 0)); then echo 0; else awk -v r="$requests" -v d="$us" 'BEGIN { printf "%.0f", r / (d / 1e6) }'; fi
}

median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

failed=0
rows=()
for backend in "${backends[@]}"; do
  [[ $backend == postgres ]] && rank_start_postgres
  first_submits=
  for n in $sizes; do
    seed "$backend" "$n"
    rank_start_service "$db" "$work/$backend-$n.log"
    url=http://127.0.0.1:$port/Vardelune_normal.php
    out=$(ACKED_FILE=$work/acked timeout "$limit" wrk -t 8 -c 8 -d "$duration" --timeout 5s \
      -s bench/rank_submit.lua "$url" -- "$backend$n")
    submits=$(rate "$out")
    submit_p50=$(rank_field "$(grep '^RESULT' <<<"$out" || true)" p50_us)
    # Views and /healthz by turns, ROUNDS times: on a shared machine the load beside the bench
    # changes from one run to the next, so each view run is set against the /healthz run
    # beside it, and the medians are kept.
    ratios=() view_rates=() health_rates=()
    for ((round = 0; round < rounds; ++round)); do
      out=$(timeout "$limit" wrk -t 8 -c 32 -d "$duration" --timeout 5s -s bench/rank_view.lua "$url")
      v=$(rate "$out")
      # /healthz is a GET: plain wrk, no script.
      out=$(timeout "$limit" wrk -t 8 -c 32 -d "$duration" --timeout 5s "http://127.0.0.1:$port/healthz")
      h=$(awk '/Requests\/sec/ { printf "%.0f", $2 }' <<<"$out")
      view_rates+=("$v") health_rates+=("$h")
      ratios+=("$(awk -v v="$v" -v h="$h" 'BEGIN { printf "%.4f", (h > 0 ? v / h : 0) }')")
    done
    views=$(median "${view_rates[@]}")
    health=$(median "${health_rates[@]}")
    ratio=$(median "${ratios[@]}")
    kill "$service_pid"
    wait "$service_pid" 2>/dev/null || true
    [[ -n $first_submits ]] || first_submits=$submits
    rows+=("$(awk -v b="$backend" -v n="$n" -v s="$submits" -v p="$submit_p50" -v f="$first_submits" \
      -v v="$views" -v h="$health" -v q="$ratio" 'BEGIN {
        printf "%-9s %9d players  submits %7d/s (p50 %7.2f ms, %.2f of the smallest board)  views %7d/s  healthz %7d/s  views/healthz %.2f\n",
          b, n, s, p / 1000, (f > 0 ? s / f : 0), v, h, q }')")
    awk -v s="$submits" -v f="$first_submits" -v q="$ratio" \
      'BEGIN { exit !(s > 0 && f > 0 && s / f >= 0.8 && q >= 0.9) }' || failed=1
    if [[ $backend == postgres ]]; then
      awk -v s="$submits" 'BEGIN { exit !(s >= 5000) }' || failed=1
    fi
    [[ $backend == sqlite ]] && rm -f "$db" "$db-wal" "$db-shm"
  done
done

echo
echo "vardelune-rankd on loopback, $duration per run, $(nproc) cores, service threads $threads"
printf '%s\n' "${rows[@]}"
((failed == 0)) && echo "targets met" || echo "targets missed (see the figures)"
exit $failed
