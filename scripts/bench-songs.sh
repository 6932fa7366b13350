#!/usr/bin/env bash
# Song list benchmark: reads and writes a 100 000-row song list with the program's reader
# and writer and with Python's csv module, on the same file in the same run, and prints
# how many times faster the program is. Also prints the load of that list into the grid's
# model with its sort. Usage: scripts/bench-songs.sh [build folder]
set -euo pipefail

build=${1:-build}
bench="$build/bench/song_bench"
[[ -x "$bench" ]] || { echo "build the song_bench target first ($bench)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list="$work/English.dat"

SONG_BENCH_FILE="$list" QT_QPA_PLATFORM=offscreen "$bench" \
    --benchmark_repetitions=5 --benchmark_display_aggregates_only=true \
    --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null 2>"$work/bench.log" \
    || { cat "$work/bench.log" >&2; exit 1; }

python3 - "$list" "$work/bench.json" <<'PY'
import csv, json, os, sys, time

path, results = sys.argv[1], sys.argv[2]

def read():
    # The list as the program writes it: UTF-16 with its mark, ":" between fields,
    # double-quote quoting, CR LF line ends.
    with open(path, encoding='utf-16', newline='') as f:
        return list(csv.reader(f, delimiter=':', quotechar='"', doublequote=True))

def write(rows, sync=False):
    with open(path + '.py', 'w', encoding='utf-16', newline='') as f:
        csv.writer(f, delimiter=':', quotechar='"', doublequote=True, lineterminator='\r\n').writerows(rows)
        if sync:
            # The program's writer puts the list on disk before it replaces the old one.
            f.flush()
            os.fdatasync(f.fileno())

# Best of five on both sides: the machine may be busy with other work, and the best run
# is the one least disturbed by it.
def best_ms(action, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append((time.perf_counter() - start) * 1000)
    return min(times)

rows = read()
assert len(rows) == 100000, len(rows)
python_read = best_ms(read)
python_write = best_ms(lambda: write(rows))
python_write_synced = best_ms(lambda: write(rows, sync=True))

ours = {}
for b in json.load(open(results))['benchmarks']:
    if b.get('run_type') != 'iteration':
        continue
    best = ours.get(b['run_name'])
    if best is None or b['real_time'] < best[0]:
        ours[b['run_name']] = (b['real_time'], b['cpu_time'])

def line(label, ms, peer=None):
    text = f'{label:<44}{ms:9.1f} ms'
    if peer is not None:
        text += f'   Python csv {peer:7.1f} ms   {peer / ms:5.1f}x faster'
    print(text)

print('Song list of 100 000 rows (best of 5 runs each)')
line('read  (ReadTableText)', ours['BM_ReadSongList'][0], python_read)
line('write (WriteTableText, synced to disk)', ours['BM_WriteSongList'][0], python_write_synced)
line('write, processor time (Python not synced)', ours['BM_WriteSongList'][1], python_write)
line('load into the grid model with the sort', ours['BM_LoadSongGrid'][0])
line('header click: sort 100 000 selected rows', ours['BM_SortSelectedGridByLocation'][0])
PY
