#!/usr/bin/env bash
# Pictures of every page and dialog of the real window, with sample data, for a person to
# look at: under a light and a dark desktop palette, at scale factors 1, 1.5 and 2, in the
# desktop's default font and in an 11 pt one; and each page at the window's designed size
# under a window manager (openbox on Xvfb).
# What each run writes is listed at the top of tests/tools/Screenshots.cpp (pages, the
# keyboard focus on one control of each kind, the window at its minimum size, the Tab
# order of each page).
#
# The palette comes from the desktop's side, as a user's does: the qt6ct platform theme,
# with its "darker" colour scheme for the dark runs and the style's own palette for the
# light ones; the font is the desktop's default, or the default family at 11 pt in the runs
# whose folder ends in -11pt. It runs headless (offscreen).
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
theme_home() { # palette: light or dark; font: default or a size in points
    local home=$theme/$1-$2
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
        if [[ $2 != default ]]; then
            echo "[Fonts]"
            echo "general=\"Sans Serif,$2,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\""
            echo "fixed=\"Monospace,$2,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\""
        fi
    } >"$home/qt6ct/qt6ct.conf"
    echo "$home"
}

rm -rf "$out"
failed=()
for run in light:1:default dark:1:default dark:1.5:default dark:2:default light:2:default \
    light:1:11 dark:1.5:11 dark:2:11 light:2:11; do
    IFS=: read -r palette scale font <<<"$run"
    folder=$out/$palette-$scale
    [[ $font == default ]] || folder+=-${font}pt
    echo "== $palette palette, scale $scale, $font font: $folder"
    mkdir -p "$folder"
    if ! env XDG_CONFIG_HOME="$(theme_home "$palette" "$font")" QT_QPA_PLATFORMTHEME=qt6ct QT_QPA_PLATFORM=offscreen \
        QT_SCALE_FACTOR="$scale" "$build/tests/bin/screenshots" "$folder" >"$theme/run.log" 2>&1; then
        failed+=("$folder")
    fi
    grep -v 'XDG_RUNTIME_DIR' "$theme/run.log" || true
done
# The pages at the window's designed size, in the desktop's default font, on a real X server
# under a window manager, as most people first see them.
folder=$out/designed
echo "== designed size under a window manager: $folder"
mkdir -p "$folder"
if ! xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" sh -c 'openbox & sleep 1; "$@"' sh \
    env XDG_CONFIG_HOME="$(theme_home light default)" QT_QPA_PLATFORMTHEME=qt6ct QT_QPA_PLATFORM=xcb \
    "$build/tests/bin/screenshots" --designed "$folder" >"$theme/run.log" 2>&1; then
    failed+=("$folder")
fi
grep -v 'XDG_RUNTIME_DIR' "$theme/run.log" || true
if ((${#failed[@]} > 0)); then
    echo "the screenshot tool failed for: ${failed[*]}" >&2
    exit 1
fi
