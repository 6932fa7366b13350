#!/usr/bin/env bash
# Checks that every C++ file of the project follows .clang-format (include order too).
# Usage: scripts/format.sh          check; exit 1 and list the files that differ
#        scripts/format.sh --fix    rewrite those files in place
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' ':!:build*')
if [[ ${1:-} == --fix ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi

bad=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" 2>/dev/null || bad+=("$f")
done
if ((${#bad[@]})); then
    echo "Not formatted (run scripts/format.sh --fix):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
