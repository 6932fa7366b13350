#!/usr/bin/env bash
# Pictures of every page and dialog of the real window, with sample data, for a person to
# look at: under a light and a dark desktop palette and at scale factors 1, 1.5 and 2.
# What each run writes is listed at the top of tests/tools/Screenshots.cpp (pages, the
# keyboard focus on one control of each kind, the window at its minimum size, the Tab
# order of each page).
#
# The palette comes from the desktop's side, as a user's does: the qt6ct platform theme,
# with its "darker" colour scheme for the dark runs and the style's own palette for the
# light ones, and the same fonts in both. It runs headless (offscreen).
#
# Usage: scripts/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]   (default build, BUILD_DIR/screenshots)
set -euo pipefail
build=${1:-build}
out=${2:-$build/screenshots}
here=$(cd "$(dirname "$0")" && pwd)

"$here/install-deps.sh" --screenshots
[[ -f $build/CMakeCache.txt ]] || cmake -S "$here/.." -B "$build" -G Ninja
cmake --build "$build" --target screenshots

theme=$(mktemp -d)
trap 'rm -rf "$theme"' EXIT

# A config home that holds only the theme's settings; the tool keeps the program's own
# settings in a temporary place.
theme_home() { # palette: light or dark
    local home=$theme/$1
    mkdir -p "$home/qt6ct"
    {
        echo "[Appearance]"
        if [[ $1 == dark ]]; then
            echo "custom_palette=true"
            echo "color_scheme_path=/usr/share/qt6ct/colors/darker.conf"
        else
            echo "custom_palette=false"
        fi
        echo "style=Fusion"
        echo "[Fonts]"
        echo 'general="DejaVu Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"'
        echo 'fixed="DejaVu Sans Mono,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"'
    } >"$home/qt6ct/qt6ct.conf"
    echo "$home"
}

rm -rf "$out"
for run in light:1 dark:1 dark:1.5 dark:2 light:2; do
    palette=${run%:*} scale=${run#*:}
    echo "== $palette palette, scale $scale: $out/$palette-$scale"
    env XDG_CONFIG_HOME="$(theme_home "$palette")" QT_QPA_PLATFORMTHEME=qt6ct QT_QPA_PLATFORM=offscreen \
        QT_SCALE_FACTOR="$scale" "$build/tests/bin/screenshots" "$out/$palette-$scale" 2>&1 |
        grep -v 'XDG_RUNTIME_DIR' || true
done
