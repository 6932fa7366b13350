#!/usr/bin/env python3
"""Driver of scripts/bench-sets.sh (change): the real program with a set of 100 000 songs.

The program runs under Xvfb in a portable folder with a catalogue of 1 000 lyrics and one
set of 100 000 songs of it. The sets page is opened (Ctrl+L) and the keys that reach the
set's songs are found once (Tab until Ctrl+Down makes the program work). Then songs are
moved (Ctrl+Down) and removed (Delete), RUNS of each. For each change the main thread's
thread is sampled every 2 ms: the longest stretch in which it ran or waited for the disk
without going back to its event loop is the longest the window stayed frozen. Peak memory is the process's VmHWM at the end.

usage: bench_sets.py BUILD WORK RUNS
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_program as bp  # noqa: E402

build, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
SONGS = 100_000
SAMPLE = 0.002


def make_folder():
    """A portable folder: a catalogue of 1 000 short lyrics and a set of 100 000 songs of it,
    short enough a file (3.3 MB) for the 4 MB bound of earlier versions."""
    folder = os.path.join(work, "sets-program")
    os.makedirs(os.path.join(folder, "Sets"), exist_ok=True)
    titles = [f"Song {n:04d}" for n in range(1000)]
    with zipfile.ZipFile(os.path.join(folder, "Lyric.db"), "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("English.txt", "".join(t + "\r\n" for t in titles).encode("cp1252"))
        for t in titles:
            archive.writestr(f"English/{t}.txt", f"{t}\r\n" + "la la la\r\n" * 30)
    with open(os.path.join(folder, "Sets", "Long night.set"), "w", encoding="utf-8") as f:
        f.write("# Melodrix set list\nName\tLong night\n")
        for i in range(SONGS):
            f.write(f"Lyric\tEnglish\t{titles[i % len(titles)]}\t0\t0\t3:{i % 60:02d}\n")
    shutil.copy2(os.path.join(build, "bin", "melodrix"), os.path.join(folder, "melodrix"))
    return folder


def main_thread_state(pid):
    """R (running) or D (waiting for the disk) while the window cannot answer; S while its
    event loop waits."""
    with open(f"/proc/{pid}/task/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def longest_stall(pid, keys, program, settle=1.0):
    """Presses the keys; the longest stretch (s) in which the main thread ran or waited for
    the disk without once going back to its event loop, sampled every 2 ms, until it has
    been quiet for `settle` seconds; and the main thread's CPU seconds meanwhile."""
    first = bp.main_thread_cpu(pid)
    program.keys(*keys)
    longest = 0.0
    busy_since = None
    quiet_since = time.perf_counter()
    while time.perf_counter() - quiet_since < settle:
        time.sleep(SAMPLE)
        now = time.perf_counter()
        if main_thread_state(pid) in ("R", "D"):
            busy_since = busy_since or now
            longest = max(longest, now - busy_since)
            quiet_since = now
        else:
            busy_since = None
    return longest, (bp.main_thread_cpu(pid) - first) / 1e9


def main():
    folder = make_folder()
    config = tempfile.mkdtemp(prefix="melodrix-bench-config-")
    with open(os.path.join(config, "Zentaro.conf"), "w") as f:
        f.write("[Support]\n10=0\n")
    display = bp.Display()
    try:
        program = bp.Program(display, folder, config)
        pid = program.process.pid
        try:
            program.keys("ctrl+l")
            bp.wait_idle(pid, time.perf_counter())
            # Tab until the song list has the focus: there Ctrl+Down moves a song.
            for tabs in range(0, 30):
                if tabs:
                    program.keys("Tab")
                    bp.wait_idle(pid, time.perf_counter())
                before = bp.main_thread_cpu(pid)
                program.keys("ctrl+Down")
                bp.wait_idle(pid, time.perf_counter())
                if (bp.main_thread_cpu(pid) - before) / 1e9 > 0.02:
                    break
            else:
                raise RuntimeError("no Tab count reaches the set's songs")
            moves = [longest_stall(pid, ["ctrl+Down"], program) for _ in range(runs)]
            removals = [longest_stall(pid, ["Delete"], program) for _ in range(runs)]
            undos = [longest_stall(pid, ["ctrl+z"], program) for _ in range(runs)]
            peak = bp.vm_hwm_mb(pid)
        finally:
            program.close()
    finally:
        display.close()
        shutil.rmtree(config, ignore_errors=True)
    load = open("/proc/loadavg").read().split()[:3]

    def show(name, results):
        stalls = sorted(stall for stall, _ in results)
        cpu = sorted(cpu for _, cpu in results)
        print(f"{name}: longest stall {stalls[-1] * 1000:.0f} ms (median {stalls[len(stalls) // 2] * 1000:.0f} ms),"
              f" main-thread CPU a change {cpu[len(cpu) // 2] * 1000:.0f} ms")

    print(f"set of {SONGS} songs in the real program (load {' '.join(load)}):")
    show("  move a song (Ctrl+Down)", moves)
    show("  remove a song (Delete)", removals)
    show("  undo (Ctrl+Z)", undos)
    print(f"  peak memory (VmHWM) {peak:.0f} MB")


if __name__ == "__main__":
    main()
