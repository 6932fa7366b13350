#!/usr/bin/env python3
"""Checks that includes run only down the program's floors, never up or round a loop.

Floors, each including only from the floors below it:
  apps, bench, tests            anything
  src/gui page folders          the shared gui folders, platform, core
  src/gui shared folders        in this order: common, art, viewer, catalogue
  src/platform                  core
  src/core folders              in this order: base, text, archive, catalogue, search,
                                chords, sets, songs, online, status, share (a folder includes only
                                from the folders before it)
Within one folder, files may include each other, but not in a loop.
A form's generated header (ui_X.h) belongs to the folder of X.ui.
Usage: scripts/check-layers.py   exit 1 and a line per wrong include
"""
import os
import re
import subprocess
import sys

CORE = ["base", "text", "archive", "catalogue", "search", "chords", "sets", "songs", "formats", "online", "status", "share"]
GUI_SHARED = ["common", "art", "viewer", "catalogue"]

root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
files = subprocess.run(["git", "ls-files", "src"], cwd=root, capture_output=True, text=True, check=True).stdout.split()
sources = [f for f in files if f.endswith((".h", ".cpp"))]
forms = {os.path.basename(f)[: -len(".ui")]: f for f in files if f.endswith(".ui")}


def rank(path):
    """(floor, order within the floor) of a file under src/, or None outside the layers."""
    parts = path.split("/")[1:]  # without "src"
    if parts[0] == "core":
        return (0, CORE.index(parts[1]))
    if parts[0] == "platform":
        return (1, 0)
    if parts[0] == "gui":
        if parts[1] in GUI_SHARED:
            return (2, GUI_SHARED.index(parts[1]))
        return (3, 0)  # a page folder, or resources
    return None


def resolve(including, name):
    generated = re.fullmatch(r"ui_(\w+)\.h", name)
    if generated:
        form = forms.get(generated.group(1))
        return form[: -len(".ui")] + ".h" if form else None
    for candidate in ("src/" + name, os.path.join(os.path.dirname(including), name)):
        if candidate in files:
            return candidate
    return None


problems = []
edges = {}
for f in sources:
    with open(os.path.join(root, f), encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not m:
                continue
            target = resolve(f, m.group(1))
            if not target:
                continue
            here, there = rank(f), rank(target)
            folder, target_folder = os.path.dirname(f), os.path.dirname(target)
            if folder == target_folder:
                if os.path.splitext(f)[0] != os.path.splitext(target)[0]:
                    edges.setdefault(os.path.splitext(f)[0], set()).add(os.path.splitext(target)[0])
                continue
            same_page_floor = here == there == (3, 0)
            if not same_page_floor and there >= here:
                problems.append(f"{f}:{number}: includes {m.group(1)}, which is not below it")
            elif same_page_floor and not f.startswith("src/gui/shell/"):
                problems.append(f"{f}:{number}: includes {m.group(1)} from another page's folder")

# Loops among the files of one folder.
state = {}


def visit(node, trail):
    state[node] = 1
    for nxt in edges.get(node, ()):
        if state.get(nxt) == 1:
            problems.append("include loop: " + " -> ".join(trail[trail.index(nxt):] + [nxt]))
        elif nxt not in state:
            visit(nxt, trail + [nxt])
    state[node] = 2


for node in list(edges):
    if node not in state:
        visit(node, [node])

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
