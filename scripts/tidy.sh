#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy, then clazy (the Qt-aware checks of levels 0
# and 1), over the program's sources (src/ and apps/) and the headers they include, on the
# compile commands of a configured and built folder (the forms' headers must exist).
# Exit 1 on any finding of either. Usage: scripts/tidy.sh [BUILD_DIR] (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-$(nproc)}
if [[ ! -f $build/compile_commands.json ]]; then
    echo "no $build/compile_commands.json: build first (make build)" >&2
    exit 2
fi
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'apps/*.cpp')
start=$(date +%s)
status=0
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null || status=1
echo "clang-tidy: ${#files[@]} files in $(($(date +%s) - start)) s"
start=$(date +%s)
# Generated files (forms, moc) are Qt's own, not ours to mend.
findings=$(printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 4 clazy-standalone -p "$build" \
    -checks=level0,level1 --ignore-dirs="$(realpath "$build")" 2>&1 | grep -E 'warning:|error:' | sort -u || true)
if [[ -n $findings ]]; then
    echo "$findings"
    status=1
fi
echo "clazy: ${#files[@]} files in $(($(date +%s) - start)) s, $(printf '%s' "$findings" | grep -c . || true) findings"
exit $status
