#!/usr/bin/env python3
"""Driver of scripts/bench-import.sh: a folder of song files dropped on the real window.

The program runs under an Xvfb of its own with no window manager; the folder is dragged
from a small program that drags as a file manager does (tests/input/DragSource.cpp) onto
the chord page's title list, through the X drag-and-drop protocol, and the import's
dialogs are worked through the accessibility bridge (tests/input/real_input.py).

While the import runs, the window's thread is sampled every millisecond: it waits for
events in poll() when it can answer the user, and does anything else when it cannot. The
longest run of samples outside poll() is the longest stall. Printed: that stall, the time
from the drop to the summary, and the process's peak memory (VmHWM).

Usage: bench_import_window.py PROGRAM_FOLDER DRAG_SOURCE SONG_FOLDER
"""
import os
import subprocess
import sys
import threading
import time

os.environ.setdefault("REAL_INPUT_TIMEOUT", "900")  # the window may not answer for a minute
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "input"))
import real_input as ri  # noqa: E402

# x86_64 system calls in which an event loop waits for its next event.
WAITING = {7, 23, 232, 270, 271, 281, 441}


class Sampler(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.path = f"/proc/{pid}/task/{pid}/syscall"
        self.running = True
        self.longest = 0.0
        self.stalls = []  # (length, when it began)

    def run(self):
        busy_since = None
        while self.running:
            try:
                with open(self.path) as f:
                    first = f.read().split()[0]
            except (OSError, IndexError):
                break
            now = time.perf_counter()
            waiting = first != "running" and int(first) in WAITING
            if waiting:
                if busy_since is not None:
                    self.longest = max(self.longest, now - busy_since)
                    if now - busy_since > 0.05:
                        self.stalls.append((now - busy_since, busy_since))
                busy_since = None
            elif busy_since is None:
                busy_since = now
            time.sleep(0.001)

    def stop(self):
        self.running = False
        self.join()


def vm_hwm_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def measure(source, dragger, songs):
    with ri.Run(source) as program:
        program.click(program.wait(None, "check box", "Chord Library", program.window))
        ri.pick_from(program, program.wait(None, "combo box", "Song Language :"), "English")
        titles = ri.wait_for("the chord title list", lambda: program.find("list", "Chord List :"))
        area = program.window.queryComponent().getExtents(ri.pyatspi.DESKTOP_COORDS)
        x, y = (area.x + area.width + 20, area.y) if area.x + area.width + 240 < 1280 else (20, 880)
        log = open(os.path.join(program.folder, "..", "drag.log"), "w+")
        dragging = subprocess.Popen([dragger, str(x), str(y), songs], env=program.env, stdout=log,
                                    stderr=subprocess.STDOUT, preexec_fn=ri.die_with_parent)
        sampler = Sampler(program.process.pid)
        try:
            def said(word):
                log.seek(0)
                return word in log.read().splitlines()

            ri.wait_for("the drag source's window", lambda: said("ready"))
            start = (x / program.scale + 100, y / program.scale + 60)
            sampler.start()
            (x0, y0), (x1, y1) = start, ri.middle(titles)
            program.xdotool("mousemove", "--sync", str(round(x0)), str(round(y0)), "mousedown", "1")
            for step in range(1, 13):
                program.xdotool("mousemove", "--sync", str(round(x0 + (x1 - x0) * step / 12)),
                                str(round(y0 + (y1 - y0) * step / 12)))
                time.sleep(0.05)
            time.sleep(0.2)
            program.xdotool("mouseup", "1")
            dropped = time.perf_counter()
            asked = program.wait("the import's list of songs", "dialog", "Import songs")
            listed = time.perf_counter() - dropped
            program.click(program.wait("the Import button", "push button", "Import", asked))
            clicked = time.perf_counter() - dropped
            # A folder of songs from several programs holds the same title more than once:
            # the first question is answered "Keep both" for all that follow.
            def summary_or_question():
                return program.find("dialog", "Import finished") or program.find("dialog", "The title exists")

            summary = ri.wait_for("the import's summary", summary_or_question)
            if ri.matches(summary, "dialog", "The title exists"):
                program.click(program.wait(None, "check box", "Do the same for all further titles that exist", summary))
                program.click(program.wait(None, "push button", "Keep both", summary))
                summary = program.wait("the import's summary", "dialog", "Import finished")
            took = time.perf_counter() - dropped
            sampler.stop()
            peak = vm_hwm_mb(program.process.pid)
            mine = len(os.listdir(os.path.join(program.folder, "MyChord", "English")))
            # Closed, the summary lets the pages list their folders anew: timed apart, as
            # the lists' own work.
            after = Sampler(program.process.pid)
            after.start()
            program.click(program.wait("the summary's button", "push button", "Close", summary))
            ri.wait_for("the summary to close", lambda: not ri.showing(summary))
            time.sleep(3)
            after.stop()
        finally:
            if sampler.is_alive():
                sampler.stop()
            dragging.terminate()
            dragging.wait(timeout=30)
            log.close()
    print(f"longest stall {sampler.longest * 1000:.0f} ms, drop to summary {took:.1f} s, "
          f"peak memory {peak:.0f} MB, {mine} sheets imported")
    # Where the time went: the list of what comes in shown, Import clicked, the longest stalls.
    stalls = ", ".join(f"{length * 1000:.0f} ms at {when - dropped:.1f} s"
                       for length, when in sorted(sampler.stalls, reverse=True)[:4])
    print(f"  after the summary, while the pages list anew: longest stall {after.longest * 1000:.0f} ms")
    print(f"  list shown at {listed:.1f} s, Import clicked at {clicked:.1f} s; stalls over 50 ms: {stalls or 'none'}")


def main():
    source, dragger, songs = (os.path.abspath(a) for a in sys.argv[1:4])
    if os.environ.get("REAL_INPUT_SESSION") != "1":
        # A D-Bus session of its own, for the accessibility bus (as real_input.py runs).
        runtime = ri.tempfile.mkdtemp(prefix="melodrix-bench-runtime-")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, REAL_INPUT_SESSION="1")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        try:
            return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__),
                                    source, dragger, songs], env=env)
        finally:
            ri.shutil.rmtree(runtime, ignore_errors=True)
    measure(source, dragger, songs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
