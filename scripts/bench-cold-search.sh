#!/usr/bin/env bash
# The first full-text search of a run, as after a reboot: the catalogue of 200 000 lyrics
# picked (its directory and title list read), then the pages of the catalogue, the index
# and the index's record dropped from the page cache (posix_fadvise, no root needed), and
# one search in a fresh process, through the index and by reading every lyric. Each row:
# the time to the first screenful of finds (30, in list order) and to the last find in the
# list, with the one-minute load before it. PAIRS rounds (default 3), interleaved.
# Usage: scripts/bench-cold-search.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
build=${1:-build}
pairs=${2:-3}
bench="$build/bench/search_bench"
[[ -x $bench ]] || { echo "Build it first: cmake --build $build --target search_bench" >&2; exit 1; }
export SEARCH_BENCH_DIR=${SEARCH_BENCH_DIR:-${MELODRIX_BENCH_WORK:-/tmp/melodrix-bench}/search}
"$bench" --generate-indexed
"$bench" --build-index 200000
declare -A names=(["1 1 1"]="E silver train, indexed" ["1 0 1"]="R silver train, indexed"
    ["1 1 0"]="E love you, indexed" ["1 0 0"]="R love you, indexed" ["0 1 1"]="E silver train, reading"
    ["0 0 0"]="R love you, reading")
order=("1 1 1" "1 0 1" "1 1 0" "1 0 0" "0 1 1" "0 0 0")
printf '%-26s %8s %10s %8s %6s %5s\n' search "first ms" "all ms" finds index load
for ((round = 1; round <= pairs; round++)); do
    for args in "${order[@]}"; do
        load=$(cut -d' ' -f1 /proc/loadavg)
        read -r first all finds narrowed < <("$bench" --cold-search 200000 $args)
        printf '%-26s %8s %10s %8s %6s %5s\n' "${names[$args]}" "$first" "$all" "$finds" \
            "$([[ $narrowed == 1 ]] && echo yes || echo no)" "$load"
    done
done
