#!/usr/bin/env bash
# What hostile input costs beside ordinary input, with the load average before each pair:
#   opening 1 048 576 names equal but for letter case  vs  1 048 576 distinct names
#     (and both vs unzip -Z1 listing the distinct ones); 1 048 576 distinct names with
#     accents (UTF-8)  vs  the plain ones, and vs unzip -Z1 listing them
#   the marks of a 50 MB lyric, accents ignored and not  vs  the size of the text
#   melodrix-pack --verify on both            (whole process: time and peak memory)
#   melodrix-pack --verify on 100 records over one 64 MiB stream, and on an entry of 19
#     bytes that declares 47 MB  vs  on the sample catalogue
# Usage: scripts/bench-hostile.sh [build-dir]
set -euo pipefail
build="${1:-build}"
bench="$build/bench/hostile_bench"
pack="$build/bin/melodrix-pack"
here=$(cd "$(dirname "$0")" && pwd)
for program in "$bench" "$pack"; do
    [[ -x $program ]] || { echo "Build it first: $program" >&2; exit 1; }
done
work=${MELODRIX_BENCH_WORK:-/tmp/melodrix-bench}/hostile
mkdir -p "$work"

if [[ ! -f $work/equal-v2.zip || ! -f $work/distinct-v2.zip || ! -f $work/accented-v1.zip ]]; then
    echo "Writing three archives of 1 048 576 names..."
    python3 - "$work" <<'PY'
import struct, sys
count = 1 << 20
def archive(path, names, flags=0):
    # Empty stored entries, each with a local header of its own, as an honest writer makes
    # them: only the directory costs anything.
    local, records = [], []
    offset = 0
    for name in names:
        header = struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, flags, 0, 0, 0, 0, 0, 0, len(name), 0) + name
        records.append(struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, flags, 0, 0, 0, 0, 0, 0, len(name),
                                   0, 0, 0, 0, 0, offset) + name)
        local.append(header)
        offset += len(header)
    local = b''.join(local)
    central = b''.join(records)
    zip64_end = struct.pack('<IQHHIIQQQQ', 0x06064B50, 44, 45, 45, 0, 0, count, count, len(central), len(local))
    locator = struct.pack('<IIQI', 0x07064B50, 0, len(local) + len(central), 1)
    end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    with open(path, 'wb') as f:
        f.write(local + central + zip64_end + locator + end)
base = b'english/a song title.txt'
letters = [i for i, c in enumerate(base) if chr(c).isalpha()]
def variant(k):
    name = bytearray(base)
    for bit, at in enumerate(letters[:20]):
        if k >> bit & 1:
            name[at] -= 32
    return bytes(name)
archive(sys.argv[1] + '/equal-v2.zip', (variant(k) for k in range(count)))
archive(sys.argv[1] + '/distinct-v2.zip', (b'English/Song %07d.txt' % k for k in range(count)))
# Names outside ASCII, flagged UTF-8 (bit 11), as a French or Korean catalogue holds them.
archive(sys.argv[1] + '/accented-v1.zip',
        (('Français/Chanson d\'été %07d.txt' % k).encode() for k in range(count)), 0x0800)
PY
fi
if [[ ! -f $work/lyric-50mb.txt ]]; then
    python3 - "$work/lyric-50mb.txt" <<'PY'
import sys
line = "Frère Jacques, dormez-vous ? Sonnez les matines, l'été indien s'en va, où es-tu ?\n"
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    f.write(line * (50_000_000 // len(line.encode('utf-8'))))
PY
fi
if [[ ! -f $work/Lyric.db ]]; then
    "$pack" "$here/../data/lyrics" "$work/Lyric.db" >/dev/null
fi

echo "== opening (load: $(cut -d' ' -f1-3 /proc/loadavg))"
"$bench" --open "$work/equal-v2.zip" "$work/distinct-v2.zip" "$work/accented-v1.zip" | tee "$work/open.txt"
unzip_ms() {
    local start
    start=$(date +%s%N)
    unzip -Z1 "$1" >/dev/null 2>&1 || true
    echo $(( ($(date +%s%N) - start) / 1000000 ))
}
python3 - "$work/open.txt" "$(unzip_ms "$work/distinct-v2.zip")" "$(unzip_ms "$work/accented-v1.zip")" <<'PY'
import sys
times = [float(line.split()[1]) for line in open(sys.argv[1])]
plain, accented = float(sys.argv[2]), float(sys.argv[3])
print("peer: unzip -Z1 on the distinct names  %d ms, on the accented ones  %d ms" % (plain, accented))
print("case-equal / distinct: %.2f x   case-equal / unzip: %.2f x   distinct / unzip: %.2f x"
      % (times[0] / times[1], times[0] / plain, times[1] / plain))
print("accented / distinct: %.2f x   accented / unzip on them: %.3f x" % (times[2] / times[1], times[2] / accented))
PY

echo "== marks of a 50 MB lyric (load: $(cut -d' ' -f1-3 /proc/loadavg))"
# The same finds both ways: the phrase as it stands in the text when accents count.
echo -n "accents ignored: "
"$bench" --marks-peak "$work/lyric-50mb.txt" "ete indien" accents
echo -n "accents count:   "
"$bench" --marks-peak "$work/lyric-50mb.txt" "été indien" plain

echo "== melodrix-pack --verify, whole process (load: $(cut -d' ' -f1-3 /proc/loadavg))"
# Wall time and peak memory of one run, as "<ms> ms <KiB> KiB".
whole() {
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$pack" --verify "$1" >/dev/null 2>&1 || true
    python3 -c "import sys; s, k = open(sys.argv[1]).read().split()[-2:]; print('%d ms %s KiB' % (float(s) * 1000, k))" \
        "$work/time.txt"
}
corpus="$here/../tests/fuzz/corpus/archive_reader"
echo "1 048 576 case-equal names: $(whole "$work/equal-v2.zip")"
echo "1 048 576 distinct names:   $(whole "$work/distinct-v2.zip")"
echo "100 records over one 64 MiB stream: $(whole "$corpus/overlapping-records.zip")"
echo "an entry of 19 bytes declaring 47 MB: $(whole "$corpus/declared-size-47mb.zip")"
echo "peer, the sample catalogue:  $(whole "$work/Lyric.db")"
