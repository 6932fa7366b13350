#!/usr/bin/env python3
"""The program's command line, read before anything needs a display: help, the version
and wrong usage are answered the same with no display at all and with one (the offscreen
platform stands in for it); wrong usage prints what is wrong and the usage, and ends with
status 2.

Usage: command_line.py PROGRAM
"""
import os
import subprocess
import sys
import tempfile

USAGE = "Usage: "

# arguments, exit status, the stream that answers, what it says
CASES = [
    (["--bogus"], 2, "stderr", ["Unknown option 'bogus'", USAGE]),
    (["--data"], 2, "stderr", ["Missing value after '--data'", USAGE]),
    (["stray"], 2, "stderr", ["unexpected argument 'stray'", USAGE]),
    (["--data", "{folder}", "stray"], 2, "stderr", ["unexpected argument 'stray'", USAGE]),
    (["--data", "{folder}/none"], 1, "stderr", ["--data: no folder"]),
    (["--help"], 0, "stdout", [USAGE, "--data <dir>"]),
    (["-h"], 0, "stdout", [USAGE]),
    (["--version"], 0, "stdout", ["Melodrix "]),
    # Qt's own options pass: the application object takes them later.
    (["-style", "fusion", "-reverse", "--version"], 0, "stdout", ["Melodrix "]),
    (["-platform=offscreen", "-v"], 0, "stdout", ["Melodrix "]),
]


def main():
    program = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        displays = {"no display": base, "offscreen": dict(base, QT_QPA_PLATFORM="offscreen")}
        for display, env in displays.items():
            for arguments, status, stream, texts in CASES:
                arguments = [a.replace("{folder}", folder) for a in arguments]
                done = subprocess.run([program, *arguments], env=env, capture_output=True, text=True, timeout=60)
                said = done.stdout if stream == "stdout" else done.stderr
                what = f"{display}: melodrix {' '.join(arguments)}"
                if done.returncode != status:
                    failures.append(f"{what}: status {done.returncode}, not {status}\n{done.stderr}")
                missing = [text for text in texts if text not in said]
                if missing:
                    failures.append(f"{what}: {stream} lacks {missing}:\n{said}")
    for failure in failures:
        print(f"FAIL {failure}", file=sys.stderr)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
