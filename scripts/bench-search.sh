#!/usr/bin/env bash
# Times the lyric searches against their peers on the same generated data, in one run:
#   title search, 1 000 000 titles in memory  vs  grep -c -i -F love titles.txt
#     (the matching alone, and with the finds sorted into the visible list)
#   full-text search, 20 000 lyrics           vs  unzip -p Lyric.db 'English/*' | grep -c -i -F 'love you'
#                                             and zlib alone inflating the same entries
#   both searches ignoring accents            vs  the same comparing them
# Prints the medians and the ratios (ours / peer; below 1 means faster).
# Usage: scripts/bench-search.sh [build-dir]
set -euo pipefail
build="${1:-build}"
bench="$build/bench/search_bench"
if [[ ! -x "$bench" ]]; then
    echo "Build it first: cmake --build $build --target search_bench" >&2
    exit 1
fi
for tool in unzip grep python3; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export SEARCH_BENCH_DIR="$data"
"$bench" --generate-only
if ! "$bench" --benchmark_filter='-^BM_(IndexBuild|FullTextSearchIndexed)/' --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
    --benchmark_out="$data/bench.json" --benchmark_out_format=json >/dev/null 2>"$data/bench.log"; then
    cat "$data/bench.log" >&2
    exit 1
fi

python3 - "$data" <<'PY'
import json, statistics, subprocess, sys, time

data = sys.argv[1]

def timed(command, runs=7):
    """Median wall time of a shell command in milliseconds, after one warm-up run."""
    subprocess.run(command, shell=True, cwd=data, capture_output=True)
    times, output = [], ""
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(command, shell=True, cwd=data, capture_output=True, text=True)
        times.append(time.perf_counter() - start)
        output = done.stdout.strip()
    return statistics.median(times) * 1000, output

with open(f"{data}/bench.json") as f:
    report = json.load(f)
medians = {b["run_name"]: b for b in report["benchmarks"] if b.get("aggregate_name") == "median"}

def ours(name):
    b = medians[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale, b

title_ms, title = ours("BM_TitleSearch")
list_ms, _ = ours("BM_TitleSearchIntoList")
full_ms, full = ours("BM_FullTextSearch")
zlib_ms, _ = ours("BM_ZlibInflate")
title_blind_ms, _ = ours("BM_TitleSearchIgnoringAccents")
loop_ms, _ = ours("BM_FullTextSearchFolding/0")
loop_blind_ms, _ = ours("BM_FullTextSearchFolding/1")
match_ms, _ = ours("BM_LyricMatchFolding/0")
match_blind_ms, _ = ours("BM_LyricMatchFolding/1")
grep_ms, grep_count = timed("grep -c -i -F love titles.txt")
unzip_ms, unzip_count = timed("unzip -p Lyric.db 'English/*' | grep -c -i -F 'love you'")

print(f"{'':44}{'ms':>9}{'ratio':>8}")
print(f"{'title search, 1M titles':44}{title_ms:9.1f}")
print(f"{'  grep -c -i -F love':44}{grep_ms:9.1f}{title_ms / grep_ms:8.2f}   (goal: at most 2)")
print(f"{'title search into the sorted list':44}{list_ms:9.1f}")
print(f"{'  grep -c -i -F love':44}{grep_ms:9.1f}{list_ms / grep_ms:8.2f}")
print(f"{'full-text search, 20k lyrics':44}{full_ms:9.1f}")
print(f"{'  unzip -p | grep -c -i -F love you':44}{unzip_ms:9.1f}{full_ms / unzip_ms:8.2f}   (goal: below 1)")
print(f"{'  zlib inflating the same entries':44}{zlib_ms:9.1f}{full_ms / zlib_ms:8.2f}   (goal: at most 1.5)")
print(f"{'title search ignoring accents':44}{title_blind_ms:9.1f}{title_blind_ms / title_ms:8.2f}   (to the default)")
print(f"{'full-text search ignoring accents':44}{loop_blind_ms:9.1f}")
print(f"{'  the same comparing accents':44}{loop_ms:9.1f}{loop_blind_ms / loop_ms:8.2f}")
print(f"{'  zlib inflating the same entries':44}{zlib_ms:9.1f}{loop_blind_ms / zlib_ms:8.2f}   (goal: at most 1.5)")
print(f"{'matching alone, ignoring accents':44}{match_blind_ms:9.1f}{match_blind_ms / match_ms:8.2f}   (to the default)")
print(f"titles found {int(title['found'])} (grep lines {grep_count}); "
      f"lyrics found {int(full['found'])} (grep lines {unzip_count})")
PY
