#!/usr/bin/env bash
# What the user gets: the real melodrix program, under Xvfb and driven by the keyboard
# (xdotool), picks English and presses SHOW ALL on generated catalogues of 200 000 titles
# (+ 5 000 user lyrics) and 1 000 000 titles; wall time until the list is shown and peak
# memory (VmHWM), beside the peers of the same run, in interleaved pairs:
#   switch + SHOW ALL         vs  unzip -p Lyric.db English.txt | sort -f
#   title search, Return to the finds listed, in the real program and in-process
#                             vs  grep -c -i -F love (1 000 000 titles)
#   full-text search          vs  inflate_limit: zlib + A-Z fold + memmem, one core
# Prints every pair's ratio (ours / peer) and the medians.
# Usage: scripts/bench-program.sh [BUILD_DIR] [PAIRS]
# MELODRIX_BENCH_ONLY=startup (or pick, pick-200k, pick-1m, search, titles, fulltext; a comma-separated
# list) runs only those parts.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
pairs=${2:-3}
work=${MELODRIX_BENCH_WORK:-/tmp/melodrix-bench}
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool unzip sort grep python3; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh --bench)" >&2; exit 1; }
done
for program in bin/melodrix bench/search_bench bench/inflate_limit; do
    [[ -x $build/$program ]] || { echo "Build it first: cmake --build $build --target ${program#*/}" >&2; exit 1; }
done

if [[ ! -f $work/200k/Lyric.db ]]; then
    echo "Generating 200 000 titles with 5 000 user lyrics..."
    python3 "$here/make-bench-catalogue.py" "$work/200k" 200000 5000
fi
if [[ ! -f $work/1m-full/Lyric.db ]]; then
    echo "Generating 1 000 000 titles and entries..."
    python3 "$here/make-bench-catalogue.py" "$work/1m-full" 1000000 0
fi
export SEARCH_BENCH_DIR=$work/search
"$build/bench/search_bench" --generate-only

exec python3 "$here/bench_program.py" "$build" "$work" "$pairs"
