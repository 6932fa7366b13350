#!/usr/bin/env bash
# Installs the build into temporary roots, once with `cmake --install` and once from the
# Debian package that CPack makes, and checks each tree as a desktop would use it: the
# files are there, the programs start and answer --version, the launcher and metainfo pass
# their validators, and the program settles into installed mode on a first start.
# Usage: check-package.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

expect_output() { # expected command...
    local expected=$1 got
    shift
    got=$("$@") || fail "$* exited with $?"
    [[ $got == "$expected" ]] || fail "$* printed '$got', expected '$expected'"
}

# A first start from the installed tree, as the launcher makes it: the user's folders
# appear under the data home and the program works there.
check_first_start() { # prefix
    local home=$tmp/home pid dir
    rm -rf "$home"
    mkdir -p "$home"
    XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=offscreen \
        "$1/bin/melodrix" >"$tmp/start.log" 2>&1 &
    pid=$!
    dir=$home/data/Melodrix
    for _ in $(seq 100); do
        [[ -d $dir/Output ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    local cwd
    cwd=$(readlink "/proc/$pid/cwd" || true)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    for sub in MyLyric/English MyLyric/Korean MyChord/Indonesian MySong Output; do
        [[ -d $dir/$sub ]] || fail "first start made no $dir/$sub ($(cat "$tmp/start.log"))"
    done
    [[ $cwd == "$dir" ]] || fail "working folder is '$cwd', expected $dir"
}

check_tree() { # prefix
    local prefix=$1 f
    for f in bin/melodrix bin/melodrix-pack share/melodrix/Lyric.db share/melodrix/Chord.db \
        "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
        "share/icons/hicolor/scalable/apps/$id.svg" \
        share/man/man1/melodrix.1.gz share/man/man1/melodrix-pack.1.gz; do
        [[ -s $prefix/$f ]] || fail "missing $prefix/$f"
    done
    expect_output "Melodrix $version" env -u DISPLAY QT_QPA_PLATFORM=offscreen "$prefix/bin/melodrix" --version
    expect_output "melodrix-pack $version" "$prefix/bin/melodrix-pack" --version
    "$prefix/bin/melodrix-pack" --verify "$prefix/share/melodrix/Lyric.db" >/dev/null
    desktop-file-validate "$prefix/share/applications/$id.desktop"
    appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >"$tmp/appstream.log" ||
        fail "appstreamcli: $(cat "$tmp/appstream.log")"
    for f in "$prefix"/share/man/man1/*.1.gz; do
        [[ -z $(zcat "$f" | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1) ]] || fail "groff warns on $f"
    done
    check_first_start "$prefix"
}

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
check_tree "$tmp/prefix"

cpack --config "$build/CPackConfig.cmake" -B "$tmp/deb" >/dev/null
debs=("$tmp"/deb/*.deb)
[[ ${#debs[@]} == 1 ]] || fail "expected one package, got ${debs[*]}"
deb=${debs[0]}
[[ $(dpkg-deb -f "$deb" Section) == sound ]] || fail "section is not sound"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version differs"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6network6 libqt6dbus6 libqt6core6 libzip4 qt6-qpa-plugins; do
    [[ $depends =~ (^|[ ,])$dep([ ,]|$) ]] || fail "Depends lacks $dep: $depends"
done
dpkg-deb -x "$deb" "$tmp/root"
check_tree "$tmp/root/usr"
echo "OK: $(basename "$deb"), Depends: $depends"
