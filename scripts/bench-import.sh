#!/usr/bin/env bash
# Import benchmarks, each beside its peers in the same run, with the load before each:
#   2 000 ChordPro files imported in the core (read, parse, write aside, one sync, rename)
#     vs  a Python reader of the same files (read, decode, find the title)  and  cp -r
#   500 ChordPro files of 500 KB dropped on the real window under Xvfb: the longest stall
#     of the window's thread, the time to the summary and the peak memory (whole process),
#     for this build and, when given, for another build's program folder (before a change)
# Usage: scripts/bench-import.sh [build-dir] [other-program-folder]
set -euo pipefail
build="${1:-build}"
other="${2:-}"
bench="$build/bench/import_bench"
here=$(cd "$(dirname "$0")" && pwd)
[[ -x $bench ]] || { echo "Build it first (make bench): $bench" >&2; exit 1; }
work=${MELODRIX_BENCH_WORK:-/tmp/melodrix-bench}/import
mkdir -p "$work"

python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
def fill(folder, count, size):
    if os.path.isdir(folder) and len(os.listdir(folder)) == count:
        return
    os.makedirs(folder, exist_ok=True)
    verse = "[G]Amazing [C]grace, how [G]sweet the sound that [D]saved a wretch like me\n"
    for i in range(count):
        with open(os.path.join(folder, "Song %04d.cho" % i), "w", encoding="utf-8") as f:
            f.write("{title: Song %04d}\n{artist: The Band}\n{key: G}\n" % i)
            f.write(verse * max(1, size // len(verse)))
fill(os.path.join(work, "songs-2000"), 2000, 1500)
fill(os.path.join(work, "songs-500x500k"), 500, 500_000)
PY

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "== 2 000 ChordPro files of 1.5 KB (load: $(load))"
core=$("$bench" "$work/songs-2000" "$work/runs" 5)
echo "core import:    $core"
python=$(python3 - "$work/songs-2000" <<'PY'
import os, sys, time
folder = sys.argv[1]
best = None
for run in range(5):
    start = time.perf_counter()
    titles = 0
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            text = f.read().decode("utf-8")
        for line in text.splitlines():
            if line.startswith("{title:"):
                titles += 1
                break
    took = (time.perf_counter() - start) * 1000
    best = took if best is None else min(best, took)
print("%.1f" % best)
PY
)
echo "python reader:  $python ms (in-process, best of five)"
start=$(date +%s%N)
python3 -c '
import os, sys
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    with open(os.path.join(folder, name), "rb") as f:
        f.read().decode("utf-8")' "$work/songs-2000"
echo "python reader:  $(( ($(date +%s%N) - start) / 1000000 )) ms (whole process, with the start of Python)"
best_cp=""
for run in 1 2 3 4 5; do
    rm -rf "$work/copy"
    start=$(date +%s%N)
    cp -r "$work/songs-2000" "$work/copy"
    ms=$(( ($(date +%s%N) - start) / 1000 ))
    [[ -z $best_cp || $ms -lt $best_cp ]] && best_cp=$ms
done
rm -rf "$work/copy"
python3 -c "import sys; c, p, k = float(sys.argv[1].split()[0]), float(sys.argv[2]), int(sys.argv[3]) / 1000; \
print('cp -r:          %.1f ms' % k); print('core / python: %.2f x   core / cp -r: %.2f x' % (c / p, c / k))" \
    "$core" "$python" "$best_cp"

drag="$build/tests/bin/drag_source"
if [[ ! -x $drag ]]; then
    echo "no $drag: build the tests for the window's figures" >&2
    exit 0
fi
for program in "$build/bin" ${other:+"$other"}; do
    echo "== 500 ChordPro files of 500 KB dropped on the window: $program (load: $(load))"
    /usr/bin/python3 "$here/bench_import_window.py" "$program" "$drag" "$work/songs-500x500k"
done
