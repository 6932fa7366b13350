#!/usr/bin/env bash
# The chord page's first language switch over 10 000 ChordPro sheets: listing them by
# title in the program (read to the title, and read whole as before) beside the peer,
# `grep -r -m1 -h '^{title'` through a pipe, in the same run, with the load average.
# Some sheets open with a long comment block before their title, some have no title.
# Usage: scripts/bench-chordpro.sh [build folder]
set -euo pipefail
build=${1:-build}
bench="$build/bench/chordpro_list_bench"
[[ -x "$bench" ]] || { echo "build the chordpro_list_bench target first ($bench)" >&2; exit 1; }
work=${MELODRIX_BENCH_WORK:-/tmp/melodrix-bench}/chordpro
if [[ ! -f "$work/done-v1" ]]; then
    rm -rf "$work"
    mkdir -p "$work/sheets"
    python3 - "$work/sheets" <<'PY'
import os, random, sys
folder = sys.argv[1]
random.seed(33)
chords = ['C', 'G', 'Am', 'F', 'D', 'Em', 'Bb', 'E7', 'A', 'Dm']
words = 'swing low sweet chariot coming for to carry me home i looked over jordan and what did see'.split()
for n in range(10000):
    lines = []
    kind = n % 20
    if kind == 0:
        lines += ['# ' + ' '.join(random.choices(words, k=10)) for _ in range(80)]  # a long comment block first
    if kind != 1:  # one in twenty has no title
        lines.append('{title: Song %05d %s}' % (n, random.choice(words).title()))
    lines += ['{artist: Someone}', '{key: G}', '']
    for verse in range(4):
        lines.append('{start_of_verse}')
        for _ in range(6):
            lines.append(' '.join('[%s]%s' % (random.choice(chords), w) if random.random() < 0.3 else w
                                  for w in random.choices(words, k=8)))
        lines += ['{end_of_verse}', '']
    with open(os.path.join(folder, 'song%05d.cho' % n), 'w') as f:
        f.write('\n'.join(lines) + '\n')
PY
    touch "$work/done-v1"
fi
cat "$work"/sheets/*.cho >/dev/null # in the page cache, for both sides
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
grep_ms=$(python3 - "$work/sheets" <<'PY'
import subprocess, sys, time
best = 1e9
for _ in range(5):
    start = time.perf_counter()
    subprocess.run("grep -r -m1 -h '^{title' \"$0\" | cat >/dev/null", shell=True, check=True, args=None) if False else \
        subprocess.run(['sh', '-c', "grep -r -m1 -h '^{title' \"$1\" | cat >/dev/null", 'sh', sys.argv[1]], check=True)
    best = min(best, (time.perf_counter() - start) * 1000)
print('%.1f' % best)
PY
)
out=$(QT_QPA_PLATFORM=offscreen "$bench" "$work/sheets")
echo "$out"
head_ms=$(awk '/^head_ms/ {print $2}' <<<"$out")
whole_ms=$(awk '/^whole_ms/ {print $2}' <<<"$out")
echo "grep pipe ms $grep_ms"
python3 -c "import sys; h,w,g=map(float,sys.argv[1:]); print('to the title: %.2fx the grep pipe; read whole (before): %.2fx' % (h/g, w/g))" \
    "$head_ms" "$whole_ms" "$grep_ms"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
