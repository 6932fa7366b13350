#!/usr/bin/env python3
"""The performance view's page turn on the real program: the whole process's CPU over
TURNS page turns at a player's pace (four a second, back and forth within the first song
of the set), beside the same time with the view standing still, which is what its timers
and the accessibility bus cost without a key pressed. With --share the set is shared
first (no follower connects).

The program runs under Xvfb, driven with xdotool and read over the accessibility bus, as
in tests/input/real_input.py. With --perf FILE, `perf record --call-graph dwarf` samples the program over
the turns into FILE (read it with `perf report -i FILE --no-children`).

Usage: bench/stage_turn_bench.py PROGRAM_FOLDER [TURNS] [--share] [--perf FILE] [--rounds N]
"""
import argparse
import os
import signal
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "input"))
import real_input as ri  # noqa: E402
import band_view as bv  # noqa: E402
from band_bench import cpu_seconds  # noqa: E402

PACE = 0.25


def turns_cpu(program, turns):
    start = cpu_seconds(program.process.pid)
    for press in range(turns):
        program.key("Next" if press % 2 == 0 else "Prior")
        time.sleep(PACE)
    return cpu_seconds(program.process.pid) - start


def still_cpu(program, turns):
    start = cpu_seconds(program.process.pid)
    time.sleep(turns * PACE)
    return cpu_seconds(program.process.pid) - start


def main():
    if os.environ.get("REAL_INPUT_SESSION") != "1":
        return ri.in_private_session(__file__)
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("turns", nargs="?", type=int, default=40)
    parser.add_argument("--share", action="store_true")
    parser.add_argument("--perf")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    with ri.set_run_with(source, bv.SHARE_ON_LOOPBACK if args.share else "") as program:
        if args.share:
            bv.share_from_the_view(program)
        else:
            ri.perform_set(program)
        time.sleep(1)  # the first frames drawn, the bus's first questions answered
        rows = []
        for _ in range(args.rounds):
            rows.append((turns_cpu(program, args.turns), still_cpu(program, args.turns)))
        if args.perf:
            perf = subprocess.Popen(["perf", "record", "-q", "--call-graph", "dwarf,32768", "-F", "1000", "-o", args.perf,
                                     "-p", str(program.process.pid)], stdout=subprocess.DEVNULL)
            time.sleep(0.5)
            turns_cpu(program, args.turns)
            perf.send_signal(signal.SIGINT)
            perf.wait()
        load = open("/proc/loadavg").read().split()[:3]
        print(f"load average {' '.join(load)}; {args.turns} page turns at 4 a second"
              f"{', shared' if args.share else ''}")
        for turned, still in rows:
            print(f"CPU over the turns {turned * 1000:.0f} ms; standing still as long {still * 1000:.0f} ms; "
                  f"the turns' own {(turned - still) * 1000:.0f} ms ({(turned - still) * 1000 / args.turns:.1f} ms a turn)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
