#!/usr/bin/env bash
# Start-up figures, each from processes of its own, as medians (with the least and the most) over
# RUNS runs (default 5): the first instance of a process (what a host's scan costs) and until it
# sounds, each further instance and what it adds in memory, the offline renderer on The
# Entertainer (with and without sound), and the standalone application until its window shows
# and the memory it then holds. Run it after `bash scripts/run-tests.sh` (it uses ./build).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
bench=build/bench/harmovia_bench_processor
render=build/harmovia-render
standalone=build/harmovia_artefacts/Release/Standalone/harmovia
for tool in "$bench" "$render" "$standalone"; do
    [ -x "$tool" ] || { echo "missing $tool: build first (bash scripts/run-tests.sh)" >&2; exit 1; }
done
# The window is found with xdotool: without it every start would look instant.
command -v xdotool >/dev/null || { echo "missing xdotool: bash scripts/install-deps.sh installs it" >&2; exit 1; }

# median, least and most of the numbers on standard input
summary() { sort -g | awk '{ v[NR] = $1 } END { printf "%.4g (%.4g .. %.4g)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
# one counter of one benchmark, from a process of its own
counter() { "$bench" --benchmark_filter="$1" 2>/dev/null | grep -o "$2=[0-9.e+-]*" | head -1 | cut -d= -f2; }
repeat() { for _ in $(seq "$runs"); do "$@"; done; }
now_ms() { date +%s%N | awk '{ printf "%.3f\n", $1 / 1e6 }'; }

echo "first instance, made (ms):        $(repeat counter 'BM_FirstInstance/' 'ms' | summary)"
echo "first instance, made and freed:   $(repeat counter 'BM_FirstInstance/' 'scan_ms' | summary)"
echo "first instance until it sounds:   $(repeat counter 'BM_FirstSound/' 'ms' | summary)"
next_ms() { "$bench" --benchmark_filter='BM_NextInstance/' 2>/dev/null | awk '/BM_NextInstance/ { print $2 }'; }
echo "each further instance (ms):       $(repeat next_ms | summary)"
echo "memory per further instance (MB): $(repeat counter 'BM_MemoryPerInstance/' 'MB_per_instance' | summary) resident, $(repeat counter 'BM_MemoryPerInstance/' 'heap_MB_per_instance' | summary) heap"

render_seconds() {
    local start end
    start=$(now_ms)
    "$render" --song "The Entertainer" "$@" >/dev/null 2>&1
    end=$(now_ms)
    echo "$start $end" | awk '{ print ($2 - $1) / 1000 }'
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chords_only() { render_seconds --midi-out "$work/chords.mid"; }
with_sound() { render_seconds --midi-out "$work/chords.mid" --wav-out "$work/chords.wav"; }
length=65.3 # seconds of The Entertainer at its tempo
echo "render, chords only (x real time): $(repeat chords_only | awk -v l=$length '{ print l / $1 }' | summary)"
echo "render, with sound (x real time):  $(repeat with_sound | awk -v l=$length '{ print l / $1 }' | summary)"

# The standalone on a display of its own with a fresh home folder (no stored settings, no audio
# server: it starts without sound), until its window is mapped; then its resident memory.
window_start() {
    local home start pid shown rss
    home=$(mktemp -d -p "$work")
    start=$(now_ms)
    HOME="$home" "$standalone" >/dev/null 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1
    shown=$(now_ms)
    sleep 1
    rss=$(awk '/VmRSS/ { print $2 / 1024 }' "/proc/$pid/status")
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    echo "$start $shown $rss" >>"$work/standalone"
}
if [ -z "${DISPLAY:-}" ]; then
    exec_display=(xvfb-run -a -s "-screen 0 1280x1024x24")
    "${exec_display[@]}" bash -c "$(declare -f now_ms window_start repeat); standalone='$standalone' work='$work' runs=$runs; repeat window_start"
else
    repeat window_start
fi
echo "standalone, to a shown window (ms): $(awk '{ print $2 - $1 }' "$work/standalone" | summary)"
echo "standalone, resident memory (MB):   $(awk '{ print $3 }' "$work/standalone" | summary)"
