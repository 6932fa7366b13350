#!/usr/bin/env bash
# The full-text index: its build time and size beside the catalogue's, and the full-text
# search at 20 000 and 200 000 lyrics with and without it (E and R; "love you", in most
# lyrics word by word and in one in twenty as a phrase, and "silver train", in one in five
# hundred), each until its last find is in the sorted list. The searches without the index
# read every lyric on two threads; the ratio is with / without. Wall and CPU (all threads).
# Usage: scripts/bench-index.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
bench="$build/bench/search_bench"
[[ -x $bench ]] || { echo "Build it first: cmake --build $build --target search_bench" >&2; exit 1; }
export SEARCH_BENCH_DIR=${SEARCH_BENCH_DIR:-${MELODRIX_BENCH_WORK:-/tmp/melodrix-bench}/search}
"$bench" --generate-indexed
json=$(mktemp)
trap 'rm -f "$json"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" --benchmark_filter='^BM_(IndexBuild|FullTextSearchIndexed)/' --benchmark_out="$json" \
    --benchmark_out_format=json >/dev/null
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale, b["cpu_time"] * scale
for b in runs:
    if b["name"].startswith("BM_IndexBuild"):
        n = b["name"].split("/")[1]
        print(f"index of {int(n):>7} lyrics: built in {b['build_s']:.1f} s, {b['index_MB']:.1f} MB "
              f"beside the catalogue's {b['catalogue_MB']:.1f} MB ({b['size_ratio']:.2f} x)")
searches = {}
for b in runs:
    if b["name"].startswith("BM_FullTextSearchIndexed"):
        _, n, indexed, exact, query = b["name"].split("/")[:5]
        searches[(int(n), exact, query, indexed)] = (ms(b), int(b["found"]), int(b["narrowed"]))
print(f"\n{'lyrics':>7} {'mode':4} {'query':13} {'finds':>6}  {'indexed ms (CPU)':>18}  {'reading ms (CPU)':>18}  ratio wall / CPU")
for (n, exact, query, indexed), ((wall, cpu), found, narrowed) in sorted(searches.items()):
    if indexed != "1":
        continue
    (rwall, rcpu), rfound, _ = searches[(n, exact, query, "0")]
    assert found == rfound, "the index changed the finds"
    print(f"{n:>7} {'E' if exact == '1' else 'R':4} {('love you', 'silver train')[int(query)]:13} {found:>6}  "
          f"{wall:9.1f} ({cpu:6.1f})  {rwall:9.1f} ({rcpu:6.1f})  {wall / rwall:.3f} / {cpu / rcpu:.3f}"
          f"{'' if narrowed else '  (not narrowed)'}")
PY
