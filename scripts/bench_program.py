#!/usr/bin/env python3
"""Driver of scripts/bench-program.sh: times the real program against its peers.

The program is driven only by the keyboard. Which key presses reach the language box and
SHOW ALL depends on the window's tab order, so it is found once per build of the program
(and kept in WORK/keys-<hash>.json): the box's mnemonic Alt+L (or Tab k times) and "e"
until picking a language makes the program read the archive's title list, then Tab j
times and space until SHOW ALL reads the user's folder again. What a key press reads
tells them from presses that land elsewhere whatever the load and whichever thread does
the work; the CPU of the window's thread did not (the pick does most of its work on
workers, and its share of the window's thread came to the threshold's own size).

The program counts as done when its main thread has used no CPU for QUIET seconds; the
time taken is up to the last moment it was busy.
"""
import hashlib
import json
import os
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

build, work, pairs = (sys.argv[1:4] + ["build", "/tmp/melodrix-bench", "3"][len(sys.argv) - 1:])[:3]
pairs = int(pairs)
QUIET = 0.6
BUSY_NS = 3_000_000  # main-thread CPU per poll that counts as work, not a timer tick
# Bytes read that tell picking the language and SHOW ALL (on 200 000 titles + 5 000 user
# lyrics) from key presses that land elsewhere (a check box, the search box, an empty
# search), which read nothing: the pick reads the archive's directory and title list
# (about 50 MB), SHOW ALL the user's lyrics again (about 0.8 MB).
PICK_READ = 4_000_000
SHOW_ALL_READ = 100_000


def main_thread_cpu(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


TICK = os.sysconf("SC_CLK_TCK")


def process_cpu(pid):
    """CPU seconds of every thread of the process so far, those that ended included."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def bytes_read(pid):
    """Bytes the process has read so far (files, pipes and sockets alike)."""
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    return 0


def all_threads_cpu_ns(pid):
    """CPU nanoseconds of the threads the process has now."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:  # the thread ended meanwhile
            pass
    return total


def vm_hwm_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def wait_idle(pid, start, timeout=600):
    """Seconds from `start` to the end of the last burst of work; and the CPU it used."""
    first = last = main_thread_cpu(pid)
    busy_until = start
    while time.perf_counter() - start < timeout:
        time.sleep(0.01)
        now_cpu = main_thread_cpu(pid)
        now = time.perf_counter()
        if now_cpu - last > BUSY_NS:
            busy_until = now
        last = now_cpu
        if now - busy_until > QUIET:
            return busy_until - start, (last - first) / 1e9
    raise RuntimeError("the program did not settle")


class Display:
    """An Xvfb server of its own: the server picks a free display number itself
    (-displayfd), so that other X servers started on the machine at the same moment
    never share it."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten",
                                        "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            piece = os.read(read, 16)
            if not piece:
                break
            number += piece
        os.close(read)
        if not number.strip().isdigit():
            self.server.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number.strip().decode()}"

    def close(self):
        self.server.terminate()
        self.server.wait()


def wait_shown(env, pid, name, start, timeout=120):
    """Seconds from `start` until a visible window of the process with that name exists."""
    while time.perf_counter() - start < timeout:
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", name], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            return time.perf_counter() - start, found[0]
        time.sleep(0.005)
    raise RuntimeError("no window came up")


class Program:
    """One run of melodrix in its portable folder, with the donation prompt switched off."""

    def __init__(self, display, folder, config, command=None, name="^Melodrix$"):
        self.env = dict(os.environ, DISPLAY=display.name, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
        start = time.perf_counter()
        self.process = subprocess.Popen(command or [os.path.join(folder, "melodrix")], cwd=folder, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.shown, self.window = wait_shown(self.env, self.process.pid, name, start)
        self.xdotool("windowfocus", "--sync", self.window)
        wait_idle(self.process.pid, time.perf_counter())
        self.start_cpu = process_cpu(self.process.pid)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True, text=True,
                              timeout=60).stdout

    def keys(self, *keys):
        if keys:
            self.xdotool("key", "--delay", "20", *keys)

    def step(self, *keys):
        """Presses the keys; returns (seconds until settled, main-thread CPU seconds,
        VmHWM MB, CPU seconds of the whole process).

        Only the last key is timed: the ones before it only move the focus, and xdotool
        waits between keys."""
        pid = self.process.pid
        if len(keys) > 1:
            self.keys(*keys[:-1])
            wait_idle(pid, time.perf_counter())
        before = process_cpu(pid)
        start = time.perf_counter()
        self.keys(*keys[-1:])
        elapsed, cpu = wait_idle(pid, start)
        return elapsed, cpu, vm_hwm_mb(pid), process_cpu(pid) - before

    def press_timed(self, key, quiet=0.1):
        """Presses one key; returns (seconds from the press until no thread of the program
        has worked for `quiet` seconds, CPU seconds of all its threads). Sampled every
        half millisecond: the title search is shared out to workers, so the window's
        thread alone does not show when it ends. `quiet` stays below half the cursor's blink
        period: the search box's blink is work of the window's thread too."""
        pid = self.process.pid
        first = last = all_threads_cpu_ns(pid)
        start = busy = time.perf_counter()
        self.keys(key)
        while time.perf_counter() - busy < quiet:
            time.sleep(0.0005)
            now = all_threads_cpu_ns(pid)
            if now - last > 200_000:
                busy = time.perf_counter()
            last = now
        return busy - start, (last - first) / 1e9

    def close(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def portable_folder(catalogue, binary):
    """The catalogue's folder with a copy of the program beside it (its program folder)."""
    target = os.path.join(catalogue, "melodrix")
    if not os.path.exists(target) or os.path.getmtime(target) < os.path.getmtime(binary):
        shutil.copy2(binary, target)
    return catalogue


def find_keys(display, folder, config, binary):
    """Key presses that pick English in the language box and, from there, press SHOW ALL."""
    stamp = hashlib.sha1(open(binary, "rb").read()).hexdigest()[:12]
    cache = os.path.join(work, f"keys-{stamp}.json")
    if os.path.exists(cache):
        return json.load(open(cache))

    def reads(setup, keys, bytes_needed):
        program = Program(display, folder, config)
        try:
            if setup:
                program.step(*setup)
            before = bytes_read(program.process.pid)
            program.step(*keys)
            return bytes_read(program.process.pid) - before >= bytes_needed
        finally:
            program.close()

    # The box's label carries a mnemonic (Alt+L); else count Tabs from the first control.
    candidates = [["alt+l"]] + [["Tab"] * k for k in range(0, 40)]
    pick = next((c + ["e"] for c in candidates if reads(None, c + ["e"], PICK_READ)), None)
    if pick is None:
        raise RuntimeError("no key presses reach the language box")
    show_all = next(
        (["Tab"] * j + ["space"] for j in range(1, 40) if reads(pick, ["Tab"] * j + ["space"], SHOW_ALL_READ)), None)
    if show_all is None:
        raise RuntimeError("no tab count reaches SHOW ALL")
    keys = {"pick": pick, "show_all": show_all}
    json.dump(keys, open(cache, "w"))
    return keys


def find_search_box(display, folder, config, keys):
    """Shift+Tab presses from SHOW ALL to the search box: the ones after which "love" and
    Return make the program search the million titles (more than 8 ms of CPU)."""
    for j in range(1, 12):
        program = Program(display, folder, config)
        try:
            program.step(*keys["pick"])
            program.step(*keys["show_all"])
            program.keys(*["shift+Tab"] * j, *"love")
            wait_idle(program.process.pid, time.perf_counter())
            if program.press_timed("Return")[1] > 0.008:
                return ["shift+Tab"] * j
        finally:
            program.close()
    raise RuntimeError("no tab count reaches the search box")


def title_search(display, folder, config, keys, pairs):
    """Return in the search box with "love" to the finds listed, in the real program at a
    million titles, with and without "Ignore accents", beside grep -c -i -F love on the
    same titles."""
    to_box = find_search_box(display, folder, config, keys)
    titles = os.path.join(work, "1m-titles.txt")
    subprocess.run(f"unzip -p Lyric.db English.txt > '{titles}'", shell=True, cwd=folder, check=True)
    for accents in (False, True):
        with open(os.path.join(config, "Zentaro.conf"), "w") as f:
            f.write("[Support]\n10=0\n" + ("[LyricPage]\nIgnoreAccents=1\n" if accents else ""))
        row = Row(f"Real program, 1M: title search \"love\", Return to the finds listed"
                  f"{', ignoring accents' if accents else ''}", "grep -c -i -F love")
        program = Program(display, folder, config)
        try:
            program.step(*keys["pick"])
            program.step(*keys["show_all"])
            program.keys(*to_box, *"love")
            wait_idle(program.process.pid, time.perf_counter())
            program.press_timed("Return")  # the first search folds the accented titles once
            for _ in range(pairs):
                before = load()
                ours, ours_cpu = program.press_timed("Return")
                theirs, theirs_cpu, _ = timed(f"grep -c -i -F love '{titles}'", folder)
                row.add(before, ours, ours_cpu, theirs, theirs_cpu)
        finally:
            program.close()
        row.print()
    with open(os.path.join(config, "Zentaro.conf"), "w") as f:
        f.write("[Support]\n10=0\n")


def timed(command, cwd):
    """Wall and CPU seconds of a shell command (its children included), and its output."""
    cpu = children_cpu()
    start = time.perf_counter()
    done = subprocess.run(command, shell=True, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{command}: {done.stderr}")
    return time.perf_counter() - start, children_cpu() - cpu, done.stdout.strip()


def benchmark(name, min_time="0.5"):
    """One fresh run of an in-process benchmark: its wall and CPU time per iteration in
    ms, and its counters."""
    out = subprocess.run([os.path.join(build, "bench", "search_bench"), f"--benchmark_filter=^{name}(/|$)",
                          "--benchmark_format=json", f"--benchmark_min_time={min_time}"],
                         capture_output=True, text=True, check=True, env=dict(os.environ))
    bench = json.loads(out.stdout)["benchmarks"][0]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench["time_unit"]]
    return bench["real_time"] * scale, bench["cpu_time"] * scale, bench


def load():
    """The machine's one-minute load average, read before each pair."""
    return float(open("/proc/loadavg").read().split()[0])


def median(values):
    return statistics.median(values) if values else float("nan")


class Row:
    """One measure: ours and a peer, wall and CPU, pair by pair, with the load of each pair."""

    def __init__(self, name, peer):
        self.name, self.peer = name, peer
        self.ours, self.ours_cpu, self.theirs, self.theirs_cpu, self.loads = [], [], [], [], []

    def add(self, load_before, ours, ours_cpu, theirs, theirs_cpu):
        self.loads.append(load_before)
        self.ours.append(ours)
        self.ours_cpu.append(ours_cpu)
        self.theirs.append(theirs)
        self.theirs_cpu.append(theirs_cpu)

    def print(self):
        wall = [a / b for a, b in zip(self.ours, self.theirs)]
        cpu = [a / b for a, b in zip(self.ours_cpu, self.theirs_cpu) if b > 0]
        print(f"{self.name}")
        print(f"    ours {median(self.ours) * 1000:8.1f} ms wall {median(self.ours_cpu) * 1000:8.1f} ms CPU   "
              f"{self.peer} {median(self.theirs) * 1000:8.1f} ms wall {median(self.theirs_cpu) * 1000:8.1f} ms CPU")
        print(f"    ratio wall {' '.join(f'{r:.2f}' for r in wall)} (median {median(wall):.2f})   "
              f"CPU {' '.join(f'{r:.2f}' for r in cpu)} (median {median(cpu):.2f})   "
              f"load {' '.join(f'{x:.1f}' for x in self.loads)}")


def pick_and_show_all(display, folder, config, keys, pairs, size):
    """Pick English and SHOW ALL in the real program, beside the physical limit and
    unzip | sort -f; the first run without the kept title order, the rest with it."""
    limit = os.path.join(build, "bench", "titlelist_limit")
    rows = {kind: Row(f"Real program, {size}: pick English + SHOW ALL, {kind}", "titlelist_limit (1 core)")
            for kind in ("order kept from an earlier run", "first run (sorts)")}
    sort_row = Row(f"Real program, {size}: pick English + SHOW ALL, order kept", "unzip -p | sort -f")
    memory = []
    shutil.rmtree(os.path.join(folder, "Cache"), ignore_errors=True)
    for pair in range(pairs + 1):
        kind = "first run (sorts)" if pair == 0 else "order kept from an earlier run"
        before = load()
        program = Program(display, folder, config)
        try:
            pick, _, pick_hwm, pick_cpu = program.step(*keys["pick"])
            show, _, show_hwm, show_cpu = program.step(*keys["show_all"])
        finally:
            program.close()
        limit_wall, limit_cpu, _ = timed(f"'{limit}' Lyric.db English.txt", folder)
        rows[kind].add(before, pick + show, pick_cpu + show_cpu, limit_wall, limit_cpu)
        if pair > 0:
            sort_wall, sort_cpu, _ = timed("unzip -p Lyric.db English.txt | sort -f > /dev/null", folder)
            sort_row.add(before, pick + show, pick_cpu + show_cpu, sort_wall, sort_cpu)
            memory.append((pick_hwm, show_hwm))
    for row in (rows["first run (sorts)"], rows["order kept from an earlier run"], sort_row):
        row.print()
    print(f"    peak memory (VmHWM) after picking English / after SHOW ALL: "
          f"{median([m[0] for m in memory]):.0f} / {median([m[1] for m in memory]):.0f} MB")


def start_up(display, folder, config, pairs):
    """From starting the program to its window shown, beside a trivial Qt window."""
    trivial = os.path.join(build, "bench", "trivial_window")
    row = Row("Start to the main window shown (CPU: until it is idle)", "trivial Qt window")
    for _ in range(pairs):
        before = load()
        ours = Program(display, folder, config)
        ours_cpu = ours.start_cpu
        ours.close()
        theirs = Program(display, folder, config, [trivial], "^Trivial$")
        theirs_cpu = theirs.start_cpu
        theirs.close()
        row.add(before, ours.shown, ours_cpu, theirs.shown, theirs_cpu)
    row.print()


def wanted(part):
    """Whether MELODRIX_BENCH_ONLY (a comma-separated list of pick, pick-200k, pick-1m,
    startup, search, titles, fulltext; every part when unset) asks for this part."""
    only = os.environ.get("MELODRIX_BENCH_ONLY", "")
    if not only:
        return True
    parts = only.split(",")
    return part in parts or (part == "pick" and any(p.startswith("pick-") for p in parts)) or (
        part.startswith("pick-") and "pick" in parts)


def main():
    binary = os.path.join(build, "bin", "melodrix")
    config = tempfile.mkdtemp(prefix="melodrix-bench-config-")
    with open(os.path.join(config, "Zentaro.conf"), "w") as f:
        f.write("[Support]\n10=0\n")
    display = Display()
    try:
        folders = {size: portable_folder(os.path.join(work, name), binary)
                   for size, name in (("200k + 5k user lyrics", "200k"), ("1M", "1m-full"))}
        if wanted("pick"):
            keys = find_keys(display, folders["200k + 5k user lyrics"], config, binary)
            print(f"keys: {' '.join(keys['pick'])} picks English; {' '.join(keys['show_all'])} is SHOW ALL\n")
            for size, folder in folders.items():
                if wanted("pick-" + size.split()[0].lower()):
                    pick_and_show_all(display, folder, config, keys, pairs, size)
        if wanted("startup"):
            start_up(display, folders["200k + 5k user lyrics"], config, pairs)
        if wanted("search"):
            keys = find_keys(display, folders["200k + 5k user lyrics"], config, binary)
            title_search(display, folders["1M"], config, keys, max(pairs, 7))

        search = os.environ["SEARCH_BENCH_DIR"]
        for name, bench in (("Title search, 1M titles, into the sorted list", "BM_TitleSearchIntoSortedList"),
                            ("Title search, 1M titles, finds sorted into the list", "BM_TitleSearchIntoList"),
                            ("Title search ignoring accents, 1M titles (24% accented), into the sorted list",
                             "BM_TitleSearchIgnoringAccentsIntoSortedList")):
            if not wanted("titles"):
                break
            row = Row(name, "grep -c -i -F love")
            for _ in range(pairs):
                before = load()
                ms, cpu_ms, _ = benchmark(bench)
                seconds, cpu, _ = timed("grep -c -i -F love titles.txt", search)
                row.add(before, ms / 1000, cpu_ms / 1000, seconds, cpu)
            row.print()

        row = Row("Full-text search, 20k lyrics, two threads, no index", "inflate_limit (1 core)")
        limit = os.path.join(build, "bench", "inflate_limit")
        for _ in range(pairs if wanted("fulltext") else 0):
            before = load()
            ms, cpu_ms, _ = benchmark("BM_FullTextSearch")
            seconds, cpu, _ = timed(f"'{limit}' Lyric.db English/ 'love you'", search)
            row.add(before, ms / 1000, cpu_ms / 1000, seconds, cpu)
        if wanted("fulltext"):
            row.print()
    finally:
        display.close()
        shutil.rmtree(config, ignore_errors=True)
    print(f"\nload at the end: {open('/proc/loadavg').read().split()[:3]}")


if __name__ == "__main__":
    main()
