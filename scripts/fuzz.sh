#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for a set time on the seed corpus of tests/fuzz/corpus/<target>/.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS_PER_TARGET [TARGET...]
# Fails when a target finds anything: a crash, a failed property, a leak, more memory than
# the limit, or one input that takes more than two seconds (ten for ChordPro, thirty for the
# archive index). The input is kept as BUILD_DIR/findings/<target>/<kind>-<hash>; replay it
# with BUILD_DIR/fuzz/fuzz_<target> <file>, fix the fault, and copy it into the target's
# corpus folder so that `make test` keeps trying it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:?seconds per target}
shift 2
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(archive_reader chord_pro chord_transpose csv_songs entry_names open_lyrics open_song other_songs pack
        share_request song_backup song_beamer table_text text_match title_list update_file user_text xml_formats zip_index)
fi

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMELODRIX_FUZZ=ON -DMELODRIX_BUILD_TESTS=ON
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target fuzz_targets

failed=()
for target in "${targets[@]}"; do
    # New inputs go to a corpus in the build folder; the repository's seeds are only read.
    work=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$work" "$findings"
    # The index target builds archives of up to a million records from one input, and a
    # few lines of ChordPro repeat a chorus up to the reader's limit of four million
    # characters, which is then read and moved to another key several times (seconds under
    # the sanitizers, linear all the same); their inputs are given longer than the others'.
    timeout=2
    [[ $target == zip_index ]] && timeout=30
    [[ $target == chord_pro ]] && timeout=10
    echo "== $target: ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
        "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560 \
        -malloc_limit_mb=2048 -error_exitcode=77 -timeout_exitcode=78 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work" "tests/fuzz/corpus/$target" 2>"$build/fuzz-$target.log"; then
        failed+=("$target")
        tail -n 40 "$build/fuzz-$target.log"
    fi
    # The last status line and the final statistics: executions and coverage.
    grep -E '^#[0-9]+.*(DONE|cov:)' "$build/fuzz-$target.log" | tail -n 1 || true
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/fuzz-$target.log" || true
done

if ((${#failed[@]} > 0)); then
    echo "fuzzing found faults in: ${failed[*]} (inputs in $build/findings/)" >&2
    exit 1
fi
echo "fuzzing found nothing"
