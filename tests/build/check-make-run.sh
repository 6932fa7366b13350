#!/usr/bin/env bash
# `make run` builds the program and what it runs on (the catalogues, made by the pack tool),
# none of the test programs, fuzz replayers or tools that `make test` builds.
# Usage: check-make-run.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2

recipe=$(make -s -n -C "$source" run BUILD_DIR="$build")
targets=$(sed -n 's/^cmake --build .* --target \(.*\)$/\1/p' <<<"$recipe")
[[ -n $targets ]] || { echo "make run names no targets to build:"$'\n'"$recipe" >&2; exit 1; }

# Every command that building those targets from nothing would run.
# shellcheck disable=SC2086
commands=$(ninja -C "$build" -t commands $targets)
for needed in bin/melodrix bin/melodrix-pack bin/Lyric.db bin/Chord.db; do
    grep -q -- "$needed" <<<"$commands" || { echo "make run does not build $needed" >&2; exit 1; }
done
if extra=$(grep -E -- '(^| )[^ ]*tests/|bench/|fuzz' <<<"$commands" | head -5) && [[ -n $extra ]]; then
    echo "make run builds more than the program:"$'\n'"$extra" >&2
    exit 1
fi
echo "make run builds: $targets"
