#!/usr/bin/env bash
# Local service benchmarks, on loopback only:
#   - start-up to listening, on a fresh data folder (certificates and demo data made) and on a second start
#     (target: at most 1 s each);
#   - the alarm list with 200 records, over 4 keep-alive connections (target: at least 2,000 requests/s).
# Usage: bench/localservice_bench.sh [build folder]   (default build/bench, configured here when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_BUILD_BENCH=ON -DORVO_BUILD_GUI=OFF \
        -DORVO_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target orvoservice orvoservice_load >/dev/null

work=$(mktemp -d)
pid=
stop_service() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=
    fi
}
trap 'stop_service; rm -rf "$work"' EXIT
token=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
status=0

# Starts the service and waits for its ready line; sets `took` to the milliseconds that took. (Not run in a
# subshell, so `pid` stays known to stop_service.)
start_service() {
    : >"$work/ready"
    local begin now
    begin=$(date +%s%N)
    "$build/bin/orvoservice" --data "$work/data" --http-port 0 --https-port 0 --notify-port 0 \
        --admin-token "$token" >"$work/ready" 2>"$work/log" &
    pid=$!
    until grep -q '^orvoservice listening ' "$work/ready"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$work/log" >&2
            exit 1
        fi
        now=$(date +%s%N)
        if [ $(((now - begin) / 1000000)) -gt 10000 ]; then
            echo "no ready line after 10 s" >&2
            exit 1
        fi
        sleep 0.002
    done
    now=$(date +%s%N)
    took=$(((now - begin) / 1000000))
}

check_startup() {
    local label=$1 ms=$2
    if [ "$ms" -le 1000 ]; then
        echo "start-up to listening, $label: $ms ms (target <= 1000 ms)"
    else
        echo "start-up to listening, $label: $ms ms: OVER the 1000 ms target"
        status=1
    fi
}

start_service
check_startup "fresh data folder" "$took"
stop_service
start_service
check_startup "second start" "$took"
port=$(sed -n 's/.* http=\([0-9]*\) .*/\1/p' "$work/ready")

curl -sf -H "X-Orvo-Admin-Token: $token" -d 'alarms=200' "http://127.0.0.1:$port/admin/seed" >/dev/null
cookie=$(curl -sf -D - -o /dev/null -d 'id=demo&pw=orvo1234' "http://127.0.0.1:$port/Mail-bin/login.cgi" |
    sed -n 's/^Set-Cookie: \([^;]*\);.*/\1/p' | paste -sd ';' | sed 's/;/; /g')
if ! "$build/bin/orvoservice_load" --port "$port" --cookie "$cookie" --path /alarm/simple_list.xml \
    --threads 4 --seconds 3 --min-records 200 --min-rate 2000; then
    status=1
fi
exit $status
