#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Melodrix need.
# Only what is missing is installed, so running it again costs a few dpkg queries.
# Usage: scripts/install-deps.sh [--bench] [--fuzz] [--screenshots] [--tidy]
#   --bench adds what the benchmarks need, --fuzz clang and its libFuzzer and sanitizer runtimes,
#   --screenshots the desktop theme that scripts/screenshots.sh takes its palettes from,
#   --tidy clang-tidy and clazy for the static-analysis pass.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6dbus6 qt6-qpa-plugins libgl-dev qt6-svg-dev libqt6svg6
    libzip-dev zlib1g-dev libsqlite3-dev
    # the band view: its server, its live channel and its QR code
    qt6-websockets-dev libqt6websockets6 libqrencode-dev
    libgtest-dev libgmock-dev
    zip unzip python3 poppler-utils chordii libxml2-utils
    # the real-input tests: a virtual X server, X events, the accessibility bus, a desktop theme
    xvfb xdotool python3-pyatspi at-spi2-core dbus qt6ct
    # the band view's tests: real browsers driven through WebDriver
    chromium chromium-driver python3-selenium
    clang-format
    qt6-tools-dev qt6-l10n-tools
    dpkg-dev file desktop-file-utils appstream groff-base
)
# The benchmarks need Google Benchmark (the whole-program one drives the real window under
# the same virtual X server as the real-input tests). Fuzzing needs clang with its
# libFuzzer and sanitizer runtimes.
for option in "$@"; do
    case $option in
    --bench) packages+=(libbenchmark-dev ghostscript) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --screenshots) packages+=(qt6ct openbox) ;;
    --tidy) packages+=(clang-tidy clazy) ;;
    *) echo "unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
