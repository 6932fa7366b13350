#!/usr/bin/env python3
"""Driver of scripts/bench-program.sh: times the real program against its peers.

The program is driven only by the keyboard. Which key presses reach the language box and
SHOW ALL depends on the window's tab order, so it is found once per build of the program
(and kept in WORK/keys-<hash>.json): the box's mnemonic Alt+L (or Tab k times) and "e"
until picking a language makes the program busy, then Tab j times and space until SHOW ALL
does.

The program counts as done when its main thread has used no CPU for QUIET seconds; the
time taken is up to the last moment it was busy.
"""
import hashlib
import json
import os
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
# Main-thread CPU seconds that tell picking the language and SHOW ALL (on 200 000 titles)
# from key presses that land elsewhere (a check box, the search box, an empty search).
PICK_CPU = 0.05
SHOW_ALL_CPU = 0.03


def main_thread_cpu(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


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
    def __init__(self):
        for number in range(90, 140):
            if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
                break
        self.name = f":{number}"
        self.server = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return
            time.sleep(0.05)
        raise RuntimeError("Xvfb did not start")

    def close(self):
        self.server.terminate()
        self.server.wait()


class Program:
    """One run of melodrix in its portable folder, with the donation prompt switched off."""

    def __init__(self, display, folder, config):
        self.env = dict(os.environ, DISPLAY=display.name, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
        self.process = subprocess.Popen([os.path.join(folder, "melodrix")], cwd=folder, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = self.xdotool("search", "--sync", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^Melodrix$")
        self.window = window.split()[0]
        self.xdotool("windowfocus", "--sync", self.window)
        wait_idle(self.process.pid, time.perf_counter())

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True, text=True,
                              timeout=60).stdout

    def keys(self, *keys):
        if keys:
            self.xdotool("key", "--delay", "20", *keys)

    def step(self, *keys):
        """Presses the keys; returns (seconds until settled, CPU seconds, VmHWM MB).

        Only the last key is timed: the ones before it only move the focus, and xdotool
        waits between keys."""
        pid = self.process.pid
        if len(keys) > 1:
            self.keys(*keys[:-1])
            wait_idle(pid, time.perf_counter())
        start = time.perf_counter()
        self.keys(*keys[-1:])
        elapsed, cpu = wait_idle(pid, start)
        return elapsed, cpu, vm_hwm_mb(pid)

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

    def busy(setup, keys, cpu_needed):
        program = Program(display, folder, config)
        try:
            if setup:
                program.step(*setup)
            return program.step(*keys)[1] > cpu_needed
        finally:
            program.close()

    # The box's label carries a mnemonic (Alt+L); else count Tabs from the first control.
    candidates = [["alt+l"]] + [["Tab"] * k for k in range(0, 40)]
    pick = next((c + ["e"] for c in candidates if busy(None, c + ["e"], PICK_CPU)), None)
    if pick is None:
        raise RuntimeError("no key presses reach the language box")
    show_all = next((["Tab"] * j + ["space"] for j in range(1, 40) if busy(pick, ["Tab"] * j + ["space"], SHOW_ALL_CPU)),
                    None)
    if show_all is None:
        raise RuntimeError("no tab count reaches SHOW ALL")
    keys = {"pick": pick, "show_all": show_all}
    json.dump(keys, open(cache, "w"))
    return keys


def timed(command, cwd):
    start = time.perf_counter()
    done = subprocess.run(command, shell=True, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{command}: {done.stderr}")
    return time.perf_counter() - start, done.stdout.strip()


def benchmark_ms(name):
    """One fresh run of an in-process benchmark; its time per iteration in ms."""
    out = subprocess.run([os.path.join(build, "bench", "search_bench"), f"--benchmark_filter=^{name}$",
                          "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         capture_output=True, text=True, check=True, env=dict(os.environ))
    bench = json.loads(out.stdout)["benchmarks"][0]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench["time_unit"]]
    return bench["real_time"] * scale


def load():
    """The machine's one-minute load average, read before each pair."""
    return float(open("/proc/loadavg").read().split()[0])


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    binary = os.path.join(build, "bin", "melodrix")
    config = tempfile.mkdtemp(prefix="melodrix-bench-config-")
    with open(os.path.join(config, "Zentaro.conf"), "w") as f:
        f.write("[Support]\n10=0\n")
    display = Display()
    rows = []
    try:
        folders = {size: portable_folder(os.path.join(work, name), binary)
                   for size, name in (("200k", "200k"), ("1M", "1m-full"))}
        keys = find_keys(display, folders["200k"], config, binary)
        print(f"keys: {' '.join(keys['pick'])} picks English; {' '.join(keys['show_all'])} is SHOW ALL")
        for size, folder in folders.items():
            ours, peer, ratios, pick_mb, show_mb, loads = [], [], [], [], [], []
            for _ in range(pairs):
                loads.append(load())
                program = Program(display, folder, config)
                try:
                    pick, _, pick_hwm = program.step(*keys["pick"])
                    show, _, show_hwm = program.step(*keys["show_all"])
                finally:
                    program.close()
                seconds, _ = timed("unzip -p Lyric.db English.txt | sort -f > /dev/null", folder)
                ours.append(pick + show)
                peer.append(seconds)
                ratios.append((pick + show) / seconds)
                pick_mb.append(pick_hwm)
                show_mb.append(show_hwm)
            rows.append((f"Real program, {size}: pick English + SHOW ALL (s)", ours, "unzip -p | sort -f", peer, ratios,
                         loads))
            rows.append((f"  peak memory after picking English / after SHOW ALL (MB)",
                         [median(pick_mb), median(show_mb)], None, None, None, None))

        search = os.environ["SEARCH_BENCH_DIR"]
        ours, peer, ratios, loads = [], [], [], []
        for _ in range(pairs):
            loads.append(load())
            ms = benchmark_ms("BM_TitleSearchIntoList")
            seconds, _ = timed("grep -c -i -F love titles.txt", search)
            ours.append(ms / 1000)
            peer.append(seconds)
            ratios.append(ms / 1000 / seconds)
        rows.append(("Title search, 1M titles, into the sorted list (s)", ours, "grep -c -i -F love", peer, ratios, loads))

        ours, peer, ratios, loads = [], [], [], []
        limit = os.path.join(build, "bench", "inflate_limit")
        for _ in range(pairs):
            loads.append(load())
            ms = benchmark_ms("BM_FullTextSearch")
            seconds, _ = timed(f"'{limit}' Lyric.db English/ 'love you'", search)
            ours.append(ms / 1000)
            peer.append(seconds)
            ratios.append(ms / 1000 / seconds)
        rows.append(("Full-text search, 20k lyrics, two threads (s)", ours, "inflate_limit (1 core)", peer, ratios,
                     loads))
    finally:
        display.close()
        shutil.rmtree(config, ignore_errors=True)

    print(f"\nload: {open('/proc/loadavg').read().split()[:3]}")
    print(f"{'measure':58}{'ours (median)':>14}{'peer':>26}{'peer s':>9}  ratios pair by pair (median); load")
    for name, ours, peer_name, peer, ratios, loads in rows:
        if peer_name is None:
            print(f"{name:58}{ours[0]:7.0f} / {ours[1]:.0f}")
            continue
        pairs_text = " ".join(f"{r:.2f}" for r in ratios)
        loads_text = " ".join(f"{x:.1f}" for x in loads)
        print(f"{name:58}{median(ours):14.3f}{peer_name:>26}{median(peer):9.3f}  {pairs_text} ({median(ratios):.2f}); "
              f"{loads_text}")


if __name__ == "__main__":
    main()
