#!/usr/bin/env bash
# Slow and idle clients against vardelune-rankd on loopback: with IDLE connections that send
# nothing and SLOW ones that send a header line a second held open (reopened whenever the
# service closes them), the latency of fresh views (p99 target: 100 ms). Two runs: the
# attackers spread over many addresses (the per-address cap does not help), then all of them
# from one address (it does).
#
#   bench/rank_slow_clients.sh                   # 1,000 idle, 100 slow, 200 views at 20/s
#   IDLE=2000 SLOW=200 bench/rank_slow_clients.sh
#   RANKD=/path/to/vardelune-rankd bench/rank_slow_clients.sh   # another build of the service
#   KEEP=1 bench/rank_slow_clients.sh            # keep the work folder (logs) afterwards
#
# Bounded: each run lasts about VIEWS / RATE seconds plus the views' timeout (15 s, the
# game's), and is stopped after 120 s. It builds an optimised service of its own in
# build/rankd-release unless RANKD names one. Not part of scripts/test.
set -euo pipefail
cd "$(dirname "$0")/.."

idle=${IDLE:-1000}
slow=${SLOW:-100}
views=${VIEWS:-200}
rate=${RATE:-20}
threads=${SERVER_THREADS:-16}

source bench/rank_lib.sh
server_threads=$threads
rank_setup vd_rankslow

# The attackers and the views need more descriptors than a shell gives by default.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

rank_start_service "$work/ranks.sqlite" "$work/rankd.log"
python3 bench/rank_check.py seed "$port" 1000 >/dev/null

results=()
failed=0
for spread in many one; do
  flags=()
  [[ $spread == one ]] && flags=(--one-address)
  out=$(timeout 120 python3 bench/rank_slow_clients.py "$port" --idle "$idle" --slow "$slow" \
    --views "$views" --rate "$rate" "${flags[@]}") || failed=1
  line=$(grep '^RESULT' <<<"$out" || true)
  results+=("$line")
  p99=$(rank_field "$line" p99_ms)
  bad=$(rank_field "$line" failed)
  awk -v p="$p99" -v f="$bad" 'BEGIN { exit !(p != "nan" && p + 0 <= 100 && f == 0) }' || failed=1
done

echo
echo "vardelune-rankd on loopback, $(nproc) cores, service threads $threads, $views fresh views at $rate/s"
printf '%s\n' "${results[@]}" | awk '{
  for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
  printf "idle %5d  slow-header %4d  from %-15s  views %4d  answered %4d  failed %3d  p50 %8.2f ms  p90 %8.2f ms  p99 %8.2f ms  max %8.2f ms  attackers reopened %d\n",
    v["idle"], v["slow"], v["from"], v["views"], v["answered"], v["failed"], v["p50_ms"], v["p90_ms"], v["p99_ms"], v["max_ms"], v["attackers_reopened"] }'
((failed == 0)) && echo "target met: every view answered, p99 <= 100 ms" || echo "target missed"
exit $failed
