#!/usr/bin/env bash
# The program beside two bare Qt programs in one run, under an X display with a tray host (Xvfb + trayer
# from tools/with-display when there is no DISPLAY; never offscreen, which loads no GL driver):
#   bare_window  a bare Qt window of the main window's size with a tray icon
#   bare_page    a bare Qt window showing the signed-in calendar page in a QWebEngineView
#   program      Orvoplan (app_window_bench), started signed out, then signed in, then hidden to the tray
# in RUNS alternating rounds (default 5; the order of the programs turns every round), each round with
# STARTS start-ups of the bare window and the signed-out program in turn (default 3). Memory is the PSS of
# every process of a program (engine children included) with a shared page divided only among that
# program's processes and the X server (bench/pss_among.cpp). Wakeups are the times every thread of every
# process of a program was scheduled in (/proc/<pid>/task/<tid>/schedstat), over IDLE_SECONDS (default
# 60). Prints the median and min-max of each measure and the ratios; exits with 2 when a target is missed:
#   signed out: first window <= 1.5 x the bare window's in every round, also with the update check's request
#   before the window (BENCH_UPDATE_CHECK=1, as the program starts); PSS <= 32 MiB, RSS <= 38 MiB; no web
#   engine process
#   signed in, page shown: PSS of all processes <= 200 MiB
#   hidden to the tray for HIDDEN_SECONDS (default 120): PSS of all processes <= 90 MiB
#   shown again after that: the page completes its document within 1 s
#   idle signed in: wakeups/s <= 0.5 beyond the program's own signed-in timers (10 s, 30 s, 60 s, 5 min, 10
#   min, 20 min, 30 min and 1 h: 0.16/s)
# Usage: bench/app_bench.sh [build-dir]   (default build/release; configured with ORVO_BUILD_BENCH=ON)
# VERBOSE=1 also lists the threads that woke most while idle.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-xcb}" != xcb ]; then
    unset QT_QPA_PLATFORM DISPLAY
    exec tools/with-display "$0" "$@"
fi
build="${1:-build/release}"
runs="${RUNS:-5}"
starts="${STARTS:-3}"
idle="${IDLE_SECONDS:-60}"
hidden="${HIDDEN_SECONDS:-120}"
settle="${SETTLE_SECONDS:-8}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_BUILD_BENCH=ON -DORVO_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target app_window_bench bare_window bare_page pss_among orvoservice Orvowatch \
    OrvoKeychain OrvoPageHost orvopagehost orvorequest -j "$(nproc)" >/dev/null
bin="$build/bin"
export QT_QPA_PLATFORM=xcb

# The X server of this display: its pages shared with a program are divided with it.
xserver=""
for p in /proc/[0-9]*; do
    cmd=$({ tr '\0' ' ' <"$p/cmdline"; } 2>/dev/null || true)
    case "$cmd" in X*" $DISPLAY "* | X*" $DISPLAY") xserver=${p#/proc/}; break ;; esac
done

tree() { echo "$1"; for c in $(cat /proc/"$1"/task/*/children 2>/dev/null); do tree "$c"; done; }
footprint() { # pid -> "pss-kb N rss-kb M exact|approximate"
    # shellcheck disable=SC2046
    "$bin/pss_among" ${xserver:+-x "$xserver"} $(tree "$1")
}
main_rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# Web engine processes of a tree: the engine's own and the page process.
engines() { local n=0; for p in $(tree "$1"); do grep -qE 'QtWebEngineProcess|orvopagehost' "/proc/$p/cmdline" 2>/dev/null && n=$((n + 1)); done; echo "$n"; }
# "pid/tid count comm" for every thread of every process of the tree.
sched_snapshot() {
    for p in $(tree "$1"); do
        for t in /proc/"$p"/task/*; do
            read -r _ _ n <"$t/schedstat" 2>/dev/null || continue
            echo "$p/${t##*/} $n $(cat "$t/comm" 2>/dev/null | tr ' ' '_')"
        done
    done
}
# Wakeups per second of a tree over <seconds>; with VERBOSE the busiest threads go to stderr.
wakeups() {
    local before after
    before=$(sched_snapshot "$1")
    sleep "$2"
    after=$(sched_snapshot "$1")
    if [ -n "${VERBOSE:-}" ]; then
        awk 'NR == FNR {b[$1] = $2; next} {d = $2 - b[$1]; if (d > 0) print d, $3, $1}' \
            <(echo "$before") <(echo "$after") | sort -rn | head -8 | sed "s/^/    [$3] /" >&2
    fi
    awk -v s="$2" 'NR == FNR {b[$1] = $2; next} {d += $2 - ($1 in b ? b[$1] : 0)} END {printf "%.2f\n", d / s}' \
        <(echo "$before") <(echo "$after")
}
now_us() { echo "${EPOCHREALTIME/./}"; }
wait_line() { # file pattern timeout-seconds
    for _ in $(seq $(($3 * 20))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
    return 1
}
first_ms() { awk '/^first-window-us/ {printf "%.1f\n", $2 / 1000; exit}' "$1"; }
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

data=$(mktemp -d)
"$bin/orvoservice" --data "$data" --http-port 0 --https-port 0 --notify-port 0 >"$data/ready" 2>"$data/log" &
service=$!
trap 'kill $service 2>/dev/null; wait $service 2>/dev/null; rm -rf "$data"' EXIT
trap 'exit 1' INT TERM
for _ in $(seq 100); do grep -q '^orvoservice listening' "$data/ready" && break; sleep 0.1; done
hosts_file=$(tr ' ' '\n' <"$data/ready" | sed -n 's/^hosts=//p')
export ORVOPLAN_HOSTS="$hosts_file"
http_port=$(tr ' ' '\n' <"$data/ready" | sed -n 's/^http=//p')
calendar=$(sed -n 's/^CalendarHost = //p' "$hosts_file")
# A program folder whose updater.xml names this run's service, so the version check has its answer.
export BENCH_PROGRAM_DIR="$data/program"
mkdir -p "$BENCH_PROGRAM_DIR"
cp "$bin"/Orvowatch* "$bin"/OrvoKeychain* "$bin"/OrvoPageHost* "$bin"/orvopagehost* "$bin"/orvorequest* "$BENCH_PROGRAM_DIR/" 2>/dev/null || true
sed "s|<versionurl>/|<versionurl>http://127.0.0.1:$http_port/|" src/update/updater.xml >"$BENCH_PROGRAM_DIR/updater.xml"
# The bare page is signed in with the cookies of a login POST, as the program's page is.
cookies=$(curl -s -D - -o /dev/null -d 'id=demo&pw=orvo1234&url=' "$calendar/Mail-bin/login.cgi" |
    sed -n 's/^Set-Cookie: \([^;]*\);.*/\1/p' | paste -sd ';')

results="$data/results"
: >"$results"
record() { echo "$1 $2" >>"$results"; } # measure value

start_bare() { # first window of the bare window
    local out="$data/bare.out"
    BENCH_T0=$(now_us) "$bin/bare_window" 2 >"$out" 2>/dev/null &
    local pid=$!
    wait_line "$out" first-window 20 || true
    local ms
    ms=$(first_ms "$out")
    record bare.first "${ms:-99999}" # no window at all counts as a miss
    stop "$pid"
}
start_program() { # first window of the signed-out program; with "upd": after the update check, as it starts
    local out="$data/prog.out" key=prog.first check=0
    [ "${1:-}" = upd ] && { key=prog.upd.first; check=1; }
    BENCH_UPDATE_CHECK=$check BENCH_T0=$(now_us) "$bin/app_window_bench" 2 >"$out" 2>/dev/null &
    local pid=$!
    wait_line "$out" first-window 20 || true
    local ms
    ms=$(first_ms "$out")
    record "$key" "${ms:-99999}"
    wait "$pid" 2>/dev/null || true
}
run_bare_window() {
    local out="$data/barew.out"
    "$bin/bare_window" $((idle + 20)) >"$out" 2>/dev/null &
    local pid=$!
    wait_line "$out" first-window 20 || true
    sleep 3
    read -r _ pss _ rss _ < <(footprint "$pid")
    record bare.pss "$pss"; record bare.rss "$(main_rss_kb "$pid")"
    record bare.wake "$(wakeups "$pid" "$idle" bare_window)"
    stop "$pid"
}
run_bare_page() {
    local out="$data/barep.out"
    BENCH_COOKIES="$cookies" "$bin/bare_page" "$calendar/messenger/?todo_visible=1" $((idle + settle + 30)) \
        >"$out" 2>/dev/null &
    local pid=$!
    wait_line "$out" page-loaded 30 || echo "bare page: no page-loaded" >&2
    sleep "$settle"
    read -r _ pss _ < <(footprint "$pid")
    record page.pss "$pss"
    record page.wake "$(wakeups "$pid" "$idle" bare_page)"
    stop "$pid"
}
run_program() {
    local out="$data/program.out"
    "$bin/app_window_bench" $((idle + hidden + settle + 40)) >"$out" 2>"$data/program.err" &
    local pid=$!
    wait_line "$out" first-window 20 || true
    sleep 3
    read -r _ pss _ < <(footprint "$pid")
    record prog.pss "$pss"; record prog.rss "$(main_rss_kb "$pid")"; record prog.engines "$(engines "$pid")"
    kill -USR1 "$pid"
    wait_line "$out" '^signed-in' 30 || echo "program: $(tail -1 "$out")" >&2
    sleep "$settle"
    read -r _ pss _ < <(footprint "$pid")
    record prog.shown "$pss"
    record prog.wake "$(wakeups "$pid" "$idle" program)"
    kill -USR2 "$pid"
    sleep "$hidden"
    read -r _ pss _ < <(footprint "$pid")
    record prog.hidden "$pss"
    # Shown again: how long until the page has completed its document (released, it is loaded anew).
    local done_before t0 t1
    done_before=$(grep -c '^document-complete' "$out" || true)
    t0=$(now_us)
    kill -USR2 "$pid"
    for _ in $(seq 200); do
        [ "$(grep -c '^document-complete' "$out" || true)" -gt "$done_before" ] && break
        sleep 0.05
    done
    t1=$({ grep '^document-complete' "$out" || true; } | sed -n "$((done_before + 1))p" | cut -d' ' -f2)
    record prog.back "$(awk -v a="${t1:-0}" -v b="$t0" 'BEGIN {printf "%.1f", (a > 0 ? (a - b) / 1000 : 99999)}')"
    stop "$pid"
}

for round in $(seq "$runs"); do
    for _ in $(seq "$starts"); do
        if [ $((round % 2)) -eq 1 ]; then
            start_bare; start_program; start_program upd
        else
            start_program upd; start_program; start_bare
        fi
    done
    # The round's ratios are those of its medians.
    round_median() { awk -v k="$1" '$1 == k {print $2}' "$results" | tail -n "$starts" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
    b=$(round_median bare.first)
    p=$(round_median prog.first)
    u=$(round_median prog.upd.first)
    record ratio.first "$(awk -v a="$p" -v b="$b" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 99)}')"
    record ratio.upd "$(awk -v a="$u" -v b="$b" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 99)}')"
    if [ $((round % 2)) -eq 1 ]; then
        run_bare_window; run_program; run_bare_page
    else
        run_bare_page; run_program; run_bare_window
    fi
    echo "round $round done" >&2
done

# "median min max" of a measure, scaled by <divisor>.
stat() {
    awk -v k="$1" -v d="${2:-1}" '$1 == k {print $2 / d}' "$results" | sort -g |
        awk '{a[NR]=$1} END {if (NR == 0) {print "- - -"; exit} printf "%.1f %.1f %.1f\n", a[int((NR+1)/2)], a[1], a[NR]}'
}
show() { read -r m lo hi <<<"$(stat "$1" "${2:-1}")"; printf '%s (%s-%s)' "$m" "$lo" "$hi"; }
med() { stat "$1" "${2:-1}" | cut -d' ' -f1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
allowance=0.16
echo
echo "medians (min-max) of $runs rounds; MiB by PSS among each program's processes and the X server${xserver:+ (pid $xserver)}"
printf '%-44s %-22s %-22s %-22s %s\n' measure "bare Qt window" "bare Qt + page" Orvoplan target
printf '%-44s %-22s %-22s %-22s %s\n' "signed out: exec -> first window, ms" "$(show bare.first)" - "$(show prog.first)" \
    "ratio $(show ratio.first) <= 1.5 every round"
printf '%-44s %-22s %-22s %-22s %s\n' "  the same after the update check's request" - - "$(show prog.upd.first)" \
    "ratio $(show ratio.upd) <= 1.5 every round"
printf '%-44s %-22s %-22s %-22s %s\n' "signed out: PSS / RSS, MiB" "$(med bare.pss 1024) / $(med bare.rss 1024)" - \
    "$(show prog.pss 1024) / $(med prog.rss 1024)" "<= 32 / 38"
printf '%-44s %-22s %-22s %-22s %s\n' "signed out: web engine processes" - - "$(med prog.engines)" "0"
printf '%-44s %-22s %-22s %-22s %s\n' "signed in, page shown: PSS all, MiB" - "$(show page.pss 1024)" "$(show prog.shown 1024)" \
    "<= 200 (ratio $(ratio "$(med prog.shown)" "$(med page.pss)"))"
printf '%-44s %-22s %-22s %-22s %s\n' "hidden to the tray ${hidden} s: PSS all, MiB" - - "$(show prog.hidden 1024)" "<= 90"
printf '%-44s %-22s %-22s %-22s %s\n' "shown again: page complete, ms" - - "$(show prog.back)" "<= 1000"
printf '%-44s %-22s %-22s %-22s %s\n' "idle signed in ${idle} s: wakeups/s" "$(show bare.wake)" "$(show page.wake)" "$(show prog.wake)" \
    "<= 0.5 + $allowance"

fail=0
# The rounds' ratios as recorded (two decimals), not as printed above.
rounds() { awk -v k="$1" '$1 == k {print $2}' "$results" | paste -sd ' '; }
echo "first window ratio by round: $(rounds ratio.first); after the update check: $(rounds ratio.upd)"
worst() { awk -v k="$1" '$1 == k {print $2}' "$results" | sort -g | tail -1; }
awk -v r="$(worst ratio.first)" 'BEGIN {exit !(r <= 1.5)}' || { echo "missed: first window ratio"; fail=1; }
awk -v r="$(worst ratio.upd)" 'BEGIN {exit !(r <= 1.5)}' || { echo "missed: first window ratio after the update check"; fail=1; }
# The medians as measured, not as printed above with one decimal.
exact() { awk -v k="$1" -v d="${2:-1}" '$1 == k {print $2 / d}' "$results" | sort -g | awk '{a[NR]=$1} END {printf "%.6f\n", (NR ? a[int((NR+1)/2)] : 1e9)}'; }
awk -v p="$(exact prog.pss 1024)" -v r="$(exact prog.rss 1024)" 'BEGIN {exit !(p <= 32 && r <= 38)}' || { echo "missed: signed-out memory"; fail=1; }
[ "$(stat prog.engines | cut -d' ' -f3)" = "0.0" ] || { echo "missed: web engine process while signed out"; fail=1; }
awk -v p="$(exact prog.shown 1024)" 'BEGIN {exit !(p <= 200)}' || { echo "missed: signed-in memory"; fail=1; }
awk -v p="$(exact prog.hidden 1024)" 'BEGIN {exit !(p <= 90)}' || { echo "missed: memory while hidden"; fail=1; }
awk -v b="$(exact prog.back)" 'BEGIN {exit !(b <= 1000)}' || { echo "missed: page back after a show"; fail=1; }
awk -v w="$(exact prog.wake)" -v a="$allowance" 'BEGIN {exit !(w <= 0.5 + a)}' || { echo "missed: idle wakeups"; fail=1; }
exit $((fail * 2))
