#!/usr/bin/env bash
# Import benchmarks, each beside its peers in the same run, with the load before each:
#   2 000 ChordPro files imported in the core (read, parse, write aside, one sync, rename)
#     vs  the same job in Python, a Python reader of the same files (read, decode, find the
#     title; in-process and whole process, as the program's own whole process) and cp -r
#   500 ChordPro files of 500 KB dropped on the real window under Xvfb: the longest stall
#     of the window's thread, the time to the summary and the peak memory (whole process),
#     for this build and, when given, for another build's program folder (before a change)
# Usage: scripts/bench-import.sh [build-dir] [other-program-folder]
# MELODRIX_BENCH_CORE_ONLY=1 runs the core figures alone.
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
# The interpreter itself: a version manager's shim (pyenv) would add its own start, a
# tenth of a second, to every whole-process figure of the peer.
py=$(command -v /usr/bin/python3 || command -v python3)
# Wall time of a command in microseconds, the best of five, each into an empty work folder.
best_of_five() {
    local best="" ms start
    for run in 1 2 3 4 5; do
        rm -rf "$work/runs"
        mkdir -p "$work/runs"
        start=$(date +%s%N)
        "$@" >/dev/null
        ms=$(( ($(date +%s%N) - start) / 1000 ))
        [[ -z $best || $ms -lt $best ]] && best=$ms
    done
    echo "$best"
}
echo "== 2 000 ChordPro files of 1.5 KB (load: $(load))"
core=$("$bench" "$work/songs-2000" "$work/runs" 5)
echo "core import:    $core"
# The same job in Python: read, decode, find the title, write aside, one sync of the
# file system, rename into place.
cat > "$work/import.py" <<'PY'
import ctypes, os, sys, time
folder, target, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
keep = sys.argv[4:] == ["keep"]
libc = ctypes.CDLL(None, use_errno=True)
best = None
for run in range(runs):
    out = os.path.join(target, "py-%d" % run)
    os.makedirs(out, exist_ok=True)
    start = time.perf_counter()
    placed = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        text = data.decode("utf-8")
        title = name
        for line in text.splitlines():
            if line.startswith("{title:"):
                title = line[7:].strip(" }")
                break
        temp = os.path.join(out, ".import-%d-%d" % (os.getpid(), len(placed)))
        fd = os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666)
        os.write(fd, text.replace("\r\n", "\n").encode("utf-8"))
        os.close(fd)
        placed.append((temp, os.path.join(out, title + ".cho")))
    fd = os.open(out, os.O_RDONLY)
    libc.syncfs(fd)
    os.close(fd)
    for temp, final in placed:
        os.rename(temp, final)
    took = (time.perf_counter() - start) * 1000
    best = took if best is None else min(best, took)
    if keep:
        continue
    for name in os.listdir(out):
        os.unlink(os.path.join(out, name))
    os.rmdir(out)
print("%.1f" % best)
PY
python_import=$("$py" "$work/import.py" "$work/songs-2000" "$work/runs" 5)
echo "python import:  $python_import ms (in-process, best of five: read, title, write aside, one sync, rename)"
python=$("$py" - "$work/songs-2000" <<'PY'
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
reader_whole=$(best_of_five "$py" -c '
import os, sys
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    with open(os.path.join(folder, name), "rb") as f:
        f.read().decode("utf-8")' "$work/songs-2000")
echo "python reader:  $(( reader_whole / 1000 )) ms (whole process, with the start of Python, best of five)"
core_whole=$(best_of_five "$bench" "$work/songs-2000" "$work/runs" 1 keep)
echo "core import:    $(( core_whole / 1000 )) ms (whole process, one import, with the start of the program, best of five)"
pyimport_whole=$(best_of_five "$py" "$work/import.py" "$work/songs-2000" "$work/runs" 1 keep)
echo "python import:  $(( pyimport_whole / 1000 )) ms (whole process, one import, with the start of Python, best of five)"
rm -rf "$work/runs"
best_cp=""
for run in 1 2 3 4 5; do
    rm -rf "$work/copy"
    start=$(date +%s%N)
    cp -r "$work/songs-2000" "$work/copy"
    ms=$(( ($(date +%s%N) - start) / 1000 ))
    [[ -z $best_cp || $ms -lt $best_cp ]] && best_cp=$ms
done
rm -rf "$work/copy"
"$py" -c "import sys; c, pi, k, cw, piw, pw = float(sys.argv[1].split()[0]), float(sys.argv[2]), \
int(sys.argv[3]) / 1000, int(sys.argv[4]) / 1000, int(sys.argv[5]) / 1000, int(sys.argv[6]) / 1000; \
print('cp -r:          %.1f ms' % k); \
print('core / python import: %.2f x in-process, %.2f x whole process;  core / cp -r: %.2f x;' % (c / pi, cw / piw, c / k)); \
print('core whole process / python reader whole process: %.2f x' % (cw / pw))" \
    "$core" "$python_import" "$best_cp" "$core_whole" "$pyimport_whole" "$reader_whole"
echo "(load: $(load))"
[[ ${MELODRIX_BENCH_CORE_ONLY:-} == 1 ]] && exit 0

drag="$build/tests/bin/drag_source"
if [[ ! -x $drag ]]; then
    echo "no $drag: build the tests for the window's figures" >&2
    exit 0
fi
for program in "$build/bin" ${other:+"$other"}; do
    echo "== 500 ChordPro files of 500 KB dropped on the window: $program (load: $(load))"
    /usr/bin/python3 "$here/bench_import_window.py" "$program" "$drag" "$work/songs-500x500k"
done
