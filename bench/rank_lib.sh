# Shared by the ranking service's benches (sourced, not run): an optimised service, a work
# folder that goes at the end, a throwaway PostgreSQL cluster, a service started on a free
# port. Under root the service and the cluster run as nobody (the service refuses root).
#
#   source bench/rank_lib.sh
#   rank_setup vd_rankscale          # work folder, cleanup, $rankd (RANKD= names another build)
#   rank_start_postgres              # the cluster in $work/pg; rank_pg_uri NAME for a database
#   rank_start_service DB LOG [flags...]   # sets $port and $service_pid
#   rank_field "$result_line" p50_us       # a key=value of wrk's RESULT line

rank_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

rank_setup() {  # work-folder prefix
  rankd=${RANKD:-}  # another build of the service, to compare
  if [[ -z $rankd ]]; then
    local build=$rank_root/build/rankd-release
    cmake -S "$rank_root/server" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j 8 >/dev/null
    rankd=$build/vardelune-rankd
  fi
  work=$(mktemp -d "/tmp/$1_XXXXXX")
  chmod 755 "$work"  # the PostgreSQL cluster runs as another user under root
  service_user=()
  if [[ $(id -u) -eq 0 ]]; then
    # Under root the service binds, then becomes nobody, which writes the database and the
    # log in the work folder.
    service_user=(--user nobody)
    chown nobody "$work"
  fi
  pids=()
  trap rank_cleanup EXIT
}

rank_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${KEEP:-} ]] || rm -rf "$work"
}

as_cluster_user() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u nobody -- "$@"; else "$@"; fi
}

# Listens on a socket in the work folder only (no TCP port), so it meets no other cluster.
rank_start_postgres() {
  pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
  mkdir -p "$work/pg"
  [[ $(id -u) -eq 0 ]] && chown nobody "$work/pg"
  as_cluster_user "$pgbin/initdb" -D "$work/pg/data" -U rankd -A trust -E UTF8 --locale=C \
    >"$work/pg/initdb.log" 2>&1
  # Durable, as in production: fsync and synchronous commits on (the defaults).
  as_cluster_user "$pgbin/postgres" -D "$work/pg/data" -k "$work/pg" -p 5432 \
    -c listen_addresses= -c max_connections=200 -c shared_buffers="${PG_SHARED_BUFFERS:-128MB}" \
    </dev/null >"$work/pg/postgres.log" 2>&1 &
  pids+=($!)
  local _
  for _ in $(seq 300); do
    "$pgbin/pg_isready" -q -h "$work/pg" -p 5432 && break
    sleep 0.1
  done
}
rank_pg_uri() { echo "postgresql:///$1?host=$work/pg&port=5432&user=rankd"; }

rank_start_service() {  # db log [flags...]; sets port and service_pid
  local db=$1 log=$2
  shift 2
  rm -f "$work/ready"
  "$rankd" --db "$db" --listen 127.0.0.1:0 --threads "${server_threads:-32}" --rate-limit 0 \
    --submit-limit 0 --log "$log" --ready-file "$work/ready" "${service_user[@]}" "$@" \
    </dev/null >"$log.out" 2>&1 &
  service_pid=$!
  pids+=("$service_pid")
  local _
  for _ in $(seq 300); do
    [[ -s $work/ready ]] && break
    sleep 0.1
  done
  [[ -s $work/ready ]] || { echo "the service did not start:" >&2; cat "$log.out" >&2; exit 1; }
  port=$(cat "$work/ready")
}

rank_field() {  # RESULT-line key
  sed -E "s/.*[ ]$2=([0-9.na]+).*/\\1/" <<<"$1"
}
