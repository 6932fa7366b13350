#!/usr/bin/env bash
# Runs the catalogue benchmarks beside their peer commands on the same generated data
# and prints the ratios. Usage: scripts/run-bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=${MELODRIX_BENCH_WORK:-/tmp/melodrix-bench}
here=$(cd "$(dirname "$0")" && pwd)

if [[ ! -f $work/200k/Lyric.db ]]; then
    echo "Generating 200 000 titles with 5 000 user lyrics..."
    python3 "$here/make-bench-catalogue.py" "$work/200k" 200000 5000
fi
if [[ ! -f $work/1m/Lyric.db ]]; then
    echo "Generating 1 000 000 titles..."
    python3 "$here/make-bench-catalogue.py" "$work/1m" 1000000 0 0
fi

# Peer: extract the title list and sort it without regard to case.
peer_ms() {
    local runs=10 start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do
        unzip -p "$work/200k/Lyric.db" English.txt | sort -f > /dev/null
    done
    end=$(date +%s%N)
    echo $(( (end - start) / runs / 1000000 ))
}
peer=$(peer_ms)

json=$(mktemp)
MELODRIX_BENCH_DIR=$work/200k "$build/bench/catalogue_bench" --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" "$peer" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
peer = float(sys.argv[2])
print("\npeer: unzip -p Lyric.db English.txt | sort -f  %.1f ms" % peer)
for b in data["benchmarks"]:
    ms = b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6
    print("%-18s %8.1f ms   %.2f x the peer" % (b["name"], ms, ms / peer))
PY
rm -f "$json"

# Peak memory at 1 000 000 titles: the first run sorts them, the second reads the order kept.
rm -rf "$work/1m/bench-cache"
echo "Peak memory, the titles sorted:"
MELODRIX_BENCH_DIR=$work/1m "$build/bench/catalogue_bench" --peak-memory 1000000
echo "Peak memory, the order read back from the cache folder:"
MELODRIX_BENCH_DIR=$work/1m "$build/bench/catalogue_bench" --peak-memory 1000000
