#!/usr/bin/env bash
# The program's start-up and idle targets:
#   signed out: RSS <= 45 MB and no web engine process; first window <= 250 ms after start, and at most 1.5
#   times a bare Qt window's in the same run;
#   signed in and idle: <= 0.2 % CPU (IDLE_SECONDS, default 600); the total PSS of all its processes is
#   reported.
# Usage: bench/app_bench.sh [build-dir]   (default build/release; configured with ORVO_BUILD_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
idle="${IDLE_SECONDS:-600}"
runs="${RUNS:-5}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_BUILD_BENCH=ON -DORVO_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target app_window_bench orvoservice Orvowatch OrvoPageHost -j "$(nproc)" >/dev/null
bin="$build/bin"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Resident memory (kB) of a process, and the sum of PSS (kB) over it and all its descendants.
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
tree() { echo "$1"; for c in $(cat /proc/"$1"/task/*/children 2>/dev/null); do tree "$c"; done; }
pss_kb() { local t=0; for p in $(tree "$1"); do v=$(awk '/^Pss:/ {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0); t=$((t + ${v:-0})); done; echo "$t"; }
cpu_ticks() { local t=0; for p in $(tree "$1"); do v=$(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0); t=$((t + v)); done; echo "$t"; }
engines() { local n=0; for p in $(tree "$1"); do grep -q QtWebEngineProcess "/proc/$p/cmdline" 2>/dev/null && n=$((n + 1)); done; echo "$n"; }

first_window() { # mode -> ms
    local out
    out=$(BENCH_T0=$(now_ms) "$bin/app_window_bench" "$1" 1 2>/dev/null | awk '/^first-window-ms/ {print $2}')
    echo "${out:-99999}"
}

data=$(mktemp -d)
"$bin/orvoservice" --data "$data" --http-port 0 --https-port 0 --notify-port 0 >"$data/ready" 2>"$data/log" &
service=$!
trap 'kill $service 2>/dev/null; wait $service 2>/dev/null; rm -rf "$data"' EXIT
trap 'exit 1' INT TERM
for _ in $(seq 100); do grep -q '^orvoservice listening' "$data/ready" && break; sleep 0.1; done
export ORVOPLAN_HOSTS=$(tr ' ' '\n' <"$data/ready" | sed -n 's/^hosts=//p')
http_port=$(tr ' ' '\n' <"$data/ready" | sed -n 's/^http=//p')
# A program folder whose updater.xml names this run's service, so the version check has its answer.
export BENCH_PROGRAM_DIR="$data/program"
mkdir -p "$BENCH_PROGRAM_DIR"
cp "$bin"/Orvowatch* "$bin"/OrvoPageHost* "$BENCH_PROGRAM_DIR/" 2>/dev/null || true
sed "s|<versionurl>/|<versionurl>http://127.0.0.1:$http_port/|" src/update/updater.xml >"$BENCH_PROGRAM_DIR/updater.xml"

bare=(); prog=()
for _ in $(seq "$runs"); do bare+=("$(first_window bare)"); prog+=("$(first_window signedout)"); done
bare_ms=$(printf '%s\n' "${bare[@]}" | median)
prog_ms=$(printf '%s\n' "${prog[@]}" | median)
ratio=$(awk -v a="$prog_ms" -v b="$bare_ms" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')

BENCH_T0=$(now_ms) "$bin/app_window_bench" signedout 4 >/dev/null 2>&1 &
pid=$!
sleep 3
signed_out_rss=$(( $(rss_kb "$pid") / 1024 ))
signed_out_engines=$(engines "$pid")
wait "$pid" || true

BENCH_T0=$(now_ms) "$bin/app_window_bench" signedin $((idle + 15)) >"$data/signedin" 2>/dev/null &
pid=$!
sleep 10 # sign-in, page load and the first polls
ticks0=$(cpu_ticks "$pid"); t0=$(now_ms)
sleep "$idle"
ticks1=$(cpu_ticks "$pid"); t1=$(now_ms)
pss=$(( $(pss_kb "$pid") / 1024 ))
wait "$pid" || true
hz=$(getconf CLK_TCK)
cpu=$(awk -v d=$((ticks1 - ticks0)) -v hz="$hz" -v ms=$((t1 - t0)) 'BEGIN {printf "%.3f", 100 * d / hz / (ms / 1000)}')

echo "first window: ${prog_ms} ms (bare Qt window ${bare_ms} ms, ratio ${ratio}; targets 250 ms, 1.5)"
echo "signed out:   RSS ${signed_out_rss} MB (target 45), web engine processes ${signed_out_engines} (target 0)"
echo "signed in:    $(grep -m1 -E '^sign' "$data/signedin" || true), idle CPU ${cpu} % over ${idle} s (target 0.2), total PSS ${pss} MB"
fail=0
awk -v r="$ratio" -v ms="$prog_ms" 'BEGIN {exit !(r <= 1.5 && ms <= 250)}' || fail=1
[ "$signed_out_rss" -le 45 ] && [ "$signed_out_engines" -eq 0 ] || fail=1
awk -v c="$cpu" 'BEGIN {exit !(c <= 0.2)}' || fail=1
exit $((fail * 2))
