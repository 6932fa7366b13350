#!/usr/bin/env python3
"""Writes a large generated catalogue for the benchmarks.

usage: make-bench-catalogue.py FOLDER TITLES USER_TITLES [LYRIC_ENTRIES]

FOLDER gets Lyric.db (English title list of TITLES titles plus LYRIC_ENTRIES lyric
entries, default all) and MyLyric/English with USER_TITLES files, half of which share a
title with the catalogue in another letter case.
"""
import os
import random
import sys
import zipfile

folder, count, user = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
entries = int(sys.argv[4]) if len(sys.argv) > 4 else count
rng = random.Random(42)
words = ("love heart night day dream fire rain river road home blue moon sun sky star "
         "song dance baby girl boy time life world light dark sweet wild free lonely "
         "forever tonight summer winter heaven angel shadow whisper memory").split()
artists = ["The %s %ss" % (rng.choice(words).title(), rng.choice(words).title()) for _ in range(2000)]

titles = []
for i in range(count):
    title = "%s - %s %d" % (rng.choice(artists), " ".join(rng.choice(words) for _ in range(rng.randint(1, 4))).title(), i)
    titles.append(title)

def lyric(title):
    lines = [" ".join(rng.choice(words) for _ in range(rng.randint(4, 9))) for _ in range(rng.randint(16, 32))]
    return ("=" * 57 + "\r\n" + title + "\r\n" + "=" * 57 + "\r\n\r\n" + "\r\n".join(lines) + "\r\n").encode("cp1252")

os.makedirs(folder, exist_ok=True)
with zipfile.ZipFile(os.path.join(folder, "Lyric.db"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("English.txt", ("\r\n".join(titles) + "\r\n").encode("cp1252"))
    for title in titles[:entries]:
        z.writestr("English/%s.txt" % title, lyric(title))

mine = os.path.join(folder, "MyLyric", "English")
os.makedirs(mine, exist_ok=True)
for i in range(user):
    name = titles[i * 7].upper() if i % 2 == 0 else "My Own Song %d" % i
    with open(os.path.join(mine, name + ".txt"), "wb") as f:
        f.write(lyric(name))
