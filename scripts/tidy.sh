#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's sources (src/ and apps/),
# on the compile commands of a configured and built folder (the forms' headers must exist).
# Exit 1 on any finding. Usage: scripts/tidy.sh [BUILD_DIR] (default build)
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
exit $status
