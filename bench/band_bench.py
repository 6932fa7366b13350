#!/usr/bin/env python3
"""The band view's figures, on the real program: the time from the leader's key to each
follower's page showing the new line (p50 and p99, over 10 and over 50 followers in
headless Chromium on loopback), and the leader's CPU while it turns the pages of a set
with 50 followers connected, beside the same page turns with none.

The program runs under Xvfb and is driven with xdotool (tests/input/real_input.py); the
followers are windows of a few Chromium processes (ten windows each), none of them
throttled in the background. A page notes the time at which the frame showing a new line
is drawn (requestAnimationFrame after the scroll); the key's time is taken just before
xdotool is started, so the figure includes starting xdotool, which is given on its own
as the floor.

Usage: bench/band_bench.py PROGRAM_FOLDER [TURNS]
"""
import os
import statistics
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "input"))
import real_input as ri  # noqa: E402
import band_view as bv  # noqa: E402

WINDOWS_PER_BROWSER = 10


def cpu_seconds(pid):
    """User and system time of the whole process, every thread."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Followers:
    def __init__(self, url, count):
        self.browsers = []
        self.windows = []  # (browser, handle)
        while len(self.windows) < count:
            browser = bv.Browser(url, size=bv.PHONE)
            self.browsers.append(browser)
            self.windows.append((browser, browser.driver.current_window_handle))
            for _ in range(WINDOWS_PER_BROWSER - 1):
                if len(self.windows) >= count:
                    break
                browser.driver.switch_to.new_window("window")
                browser.driver.get(url)
                self.windows.append((browser, browser.driver.current_window_handle))

    def shown(self):
        """Each window's last drawn line: (seq, time)."""
        out = []
        for browser, handle in self.windows:
            browser.driver.switch_to.window(handle)
            placed = browser.driver.execute_script("return window.melodrixShown || null;")
            out.append(((placed or {}).get("seq", -1), (placed or {}).get("at", 0) / 1000))
        return out

    def close(self):
        for browser in self.browsers:
            browser.close()


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def latencies(program, viewer, followers, turns):
    """Turns `turns` pages; each follower's delay from the key to its frame, in ms. At an
    end of the set the key turns no page: the direction changes and the turn is made again."""
    found = []
    forward = True
    made = 0
    while made < turns:
        before = [seq for seq, _ in followers.shown()]
        start = time.time()
        program.key("Next" if forward else "Prior")
        end = time.monotonic() + 2
        while True:
            now = followers.shown()
            if all(seq != old for (seq, _), old in zip(now, before)) or time.monotonic() > end:
                break
            time.sleep(0.01)
        moved = [(at - start) * 1000 for (seq, at), old in zip(now, before) if seq != old]
        if not moved:
            forward = not forward
            continue
        found += moved
        made += 1
    return found


def cpu_of_turns(program, viewer, turns, pace=0.25):
    """The leader's CPU seconds over `turns` page turns at a player's pace, back and forth
    within the first song."""
    start = cpu_seconds(program.process.pid)
    for press in range(turns):
        program.key("Next" if press % 2 == 0 else "Prior")
        time.sleep(pace)
    return cpu_seconds(program.process.pid) - start


def main():
    if os.environ.get("REAL_INPUT_SESSION") != "1":
        return ri.in_private_session(__file__)
    source = os.path.abspath(sys.argv[1])
    turns = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    with ri.set_run_with(source, bv.SHARE_ON_LOOPBACK) as program:
        viewer, url = bv.share_from_the_view(program)
        floor = []
        for _ in range(10):
            start = time.monotonic()
            subprocess.run(["xdotool", "version"], env=program.env, capture_output=True, check=True)
            floor.append((time.monotonic() - start) * 1000)
        idle = cpu_of_turns(program, viewer, turns)
        rows = []
        for count in (10, 50):
            followers = Followers(url, count)
            try:
                time.sleep(2)  # every page connected and its songs fetched
                found = latencies(program, viewer, followers, turns)
                cpu = cpu_of_turns(program, viewer, turns) if count == 50 else None
            finally:
                followers.close()
            rows.append((count, found, cpu))
        load = open("/proc/loadavg").read().split()[:3]
        print(f"load average {' '.join(load)}; {turns} page turns each; starting xdotool alone: "
              f"median {statistics.median(floor):.1f} ms")
        print("| Followers | Samples | p50 | p99 | max |")
        print("|---|---|---|---|---|")
        for count, found, _ in rows:
            print(f"| {count} | {len(found)} of {count * turns} | {percentile(found, 50):.1f} ms | "
                  f"{percentile(found, 99):.1f} ms | {max(found):.1f} ms |")
        cpu50 = rows[1][2]
        print(f"Leader's CPU over {turns} page turns at 4 a second: {idle * 1000:.0f} ms with no follower, "
              f"{cpu50 * 1000:.0f} ms with 50 (ratio {cpu50 / max(idle, 1e-3):.2f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
