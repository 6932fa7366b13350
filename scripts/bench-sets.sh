#!/usr/bin/env bash
# Set list benchmarks, each beside its peer in the same run, with the machine's load:
#   pdf     a set's PDF of 100 songs (in the process, and the whole process) against
#           chordii + ps2pdf on the same songs written as ChordPro; then 1 000 songs
#           against 100, which stays linear when it is at most 11 times the time.
#   change  the real program under Xvfb with a set of 100 000 songs: the longest stall of
#           the window and the peak memory (VmHWM) while songs are moved by key (Ctrl+Down)
#           and removed (Delete), driven by xdotool (scripts/bench_sets.py).
# Usage: scripts/bench-sets.sh [BUILD_DIR] [RUNS]; MELODRIX_BENCH_ONLY=pdf or change.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
only=${MELODRIX_BENCH_ONLY:-pdf,change}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load: $(uptime)"

if [[ $only == *pdf* ]]; then
    for tool in chordii ps2pdf pdfinfo; do
        command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh --bench)" >&2; exit 1; }
    done
    [[ -x $build/bench/set_pdf_bench ]] || { echo "Build it first: cmake --build $build --target set_pdf_bench" >&2; exit 1; }
    python3 - "$work/songs" <<'PY'
import os, sys
folder = sys.argv[1]
os.makedirs(folder)
chords = ["G", "C", "D", "Em", "Am", "F", "Bb", "A7"]
words = "the river runs along the valley where the morning light is falling on the hills".split()
for n in range(1000):
    title = f"song-{n + 1:04d}"
    plain, pro = [title], [f"{{title:{title}}}"]
    for verse in range(4):
        for line in range(6):
            sung = words[(n + verse + line) % 7:][:9]
            cs = [chords[(n + line + k) % len(chords)] for k in range(3)]
            # chords over the first, fourth and seventh word
            at = [0, len(" ".join(sung[:3])) + 1, len(" ".join(sung[:6])) + 1]
            chord_line = ""
            for c, col in zip(cs, at):
                chord_line = chord_line.ljust(col) + c + " "
            plain += [chord_line.rstrip(), " ".join(sung)]
            pro.append(" ".join(f"[{cs[[0, 3, 6].index(i)]}]{w}" if i in (0, 3, 6) else w for i, w in enumerate(sung)))
        plain.append("")
        pro.append("")
    with open(os.path.join(folder, f"{title}.txt"), "w") as f:
        f.write("\n".join(plain) + "\n")
    with open(os.path.join(folder, f"{title}.cho"), "w") as f:
        f.write("\n".join(pro) + "\n")
PY
    peer() { # chordii + ps2pdf on the first $1 songs, as one file of songs
        ls "$work/songs"/*.cho | head -n "$1" | xargs cat -- > "$work/set-$1.cho"
        local start end
        start=$(date +%s.%N)
        chordii -o "$work/peer-$1.ps" "$work/set-$1.cho" 2>/dev/null
        ps2pdf "$work/peer-$1.ps" "$work/peer-$1.pdf"
        end=$(date +%s.%N)
        echo "$end - $start" | bc
    }
    ours() { # prints "in-process whole-process"
        local start end inside
        start=$(date +%s.%N)
        inside=$("$build/bench/set_pdf_bench" "$work/songs" "$1" "$work/ours-$1.pdf" 2>/dev/null)
        end=$(date +%s.%N)
        echo "$inside $(echo "$end - $start" | bc)"
    }
    declare -a r100 rw100 r1000 rpeer
    for ((i = 0; i < runs; i++)); do
        read -r a b <<<"$(ours 100)"; r100+=("$a"); rw100+=("$b")
        rpeer+=("$(peer 100)")
        read -r a b <<<"$(ours 1000)"; r1000+=("$a")
    done
    median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR + 1) / 2)]}'; }
    m100=$(median "${r100[@]}"); mw100=$(median "${rw100[@]}"); m1000=$(median "${r1000[@]}"); mpeer=$(median "${rpeer[@]}")
    echo "set PDF, 100 songs: ours ${m100} s in the process (${mw100} s whole process), chordii + ps2pdf ${mpeer} s;" \
        "ratio $(echo "scale=3; $m100 / $mpeer" | bc) in the process, $(echo "scale=3; $mw100 / $mpeer" | bc) whole"
    echo "set PDF, 1000 songs: ${m1000} s, $(echo "scale=2; $m1000 / $m100" | bc) times 100 songs"
    echo "pages: ours $(pdfinfo "$work/ours-100.pdf" | awk '/^Pages/ {print $2}') for 100 songs," \
        "chordii $(pdfinfo "$work/peer-100.pdf" | awk '/^Pages/ {print $2}')"
fi

if [[ $only == *change* ]]; then
    [[ -x $build/bin/melodrix ]] || { echo "Build it first: cmake --build $build --target melodrix" >&2; exit 1; }
    python3 "$here/bench_sets.py" "$build" "$work" "$runs"
fi
echo "load: $(uptime)"
