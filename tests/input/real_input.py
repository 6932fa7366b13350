#!/usr/bin/env python3
"""Real input: the real program under Xvfb, with no window manager, driven by real X
events (xdotool) on the paths that every user takes first.

Widget tests send their events straight to a widget; these go through the X server, so
they meet what a user meets: activation by the first click, focus order, drop-down lists
that open in windows of their own. Where a control lies on the screen is asked of the
accessibility bridge (AT-SPI), as a screen reader would ask it, and the mouse goes to the
middle of what the bridge reports.

Each run has a display of its own (Xvfb picks a free number and hands it back through
-displayfd), a D-Bus session of its own (the script runs itself under dbus-run-session,
with a runtime folder of its own for the accessibility bus), a fresh
settings folder and a portable program folder in a temporary place, so runs can go side
by side. Waits poll for a state with a time limit; nothing waits a fixed time.

Usage: real_input.py PROGRAM_FOLDER CASE [STARTS]
  PROGRAM_FOLDER holds the built melodrix, Lyric.db and Chord.db; CASE is one of the
  functions named in CASES below; STARTS repeats the cases that look at the start-up.
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

# Generous: the test machines build in parallel while the suite runs.
TIMEOUT = float(os.environ.get("REAL_INPUT_TIMEOUT", "60"))
POLL = 0.05
DOUBLE_CLICK = 0.5  # Qt's double-click interval, 400 ms, and some

LYRIC_LANGUAGES = ["English", "Indian", "Indonesian", "Japanese", "Korean"]
CHORD_LANGUAGES = ["English", "Indonesian"]


class Failure(Exception):
    pass


def die_with_parent():
    """For the X server and the program: they end when this script ends, however it ends."""
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


PR_SET_PDEATHSIG = 1


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; returns that."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except (gi.repository.GLib.GError, RuntimeError):
            value = None  # the object went away or is being rebuilt: ask again
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(POLL)


class Display:
    """A private Xvfb server; the X server itself picks a display number that is free."""

    def __init__(self, large=False, screens=1):
        # Scaled windows are looked at on a screen that has room for them; whether a window
        # fits a small screen is for the widget tests. More screens are X screens of one
        # display (:N.0, :N.1), as a second monitor or a projector can be.
        size = "2560x1600x24" if large else "1280x1024x24"
        monitors = [arg for n in range(screens) for arg in ("-screen", str(n), size)]
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), *monitors, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        os.close(write)
        number = b""
        end = time.monotonic() + TIMEOUT
        while not number.endswith(b"\n"):
            if time.monotonic() > end or self.server.poll() is not None:
                self.close()
                raise Failure("Xvfb did not start")
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()

    def close(self):
        if self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()


class Program:
    """One start of the real program in a portable folder of its own."""

    def __init__(self, display, source, work, lyrics=(), desktop=None, files=(), folder=None, settings=""):
        """With `folder`, a second start on the program folder of another one; `settings`
        is more for the settings file."""
        os.makedirs(work, exist_ok=True)
        self.folder = folder or os.path.join(work, "program")
        target = os.path.join(self.folder, "melodrix")
        if folder is None:
            self._make_folder(source, target, lyrics, files)
        self._start(display, work, desktop, target, settings)

    def _make_folder(self, source, target, lyrics, files):
        os.makedirs(self.folder)
        binary = os.path.join(source, "melodrix")
        try:
            os.link(binary, target)  # the program folder is where the executable is found
        except OSError:
            shutil.copy2(binary, target)
        for catalogue in ("Lyric.db", "Chord.db"):
            shutil.copy(os.path.join(source, catalogue), self.folder)
        for language in LYRIC_LANGUAGES:
            os.makedirs(os.path.join(self.folder, "MyLyric", language))
        for language in CHORD_LANGUAGES:
            os.makedirs(os.path.join(self.folder, "MyChord", language))
        os.makedirs(os.path.join(self.folder, "Output"))
        for language, title, text in lyrics:
            with open(os.path.join(self.folder, "MyLyric", language, title + ".txt"), "wb") as f:
                f.write(text.encode("cp1252"))
        for name, data in files:  # (path in the program folder, bytes)
            path = os.path.join(self.folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)

    def _start(self, display, work, desktop, target, settings=""):
        config = os.path.join(work, "config")
        runtime = os.path.join(work, "runtime")
        os.makedirs(config)
        os.makedirs(runtime, mode=0o700)
        with open(os.path.join(config, "Zentaro.conf"), "w") as f:
            f.write("[Support]\n10=0\n" + settings)  # no donation prompt before the window
        self.env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=config,
                        XDG_RUNTIME_DIR=runtime, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8")
        for name in ("QT_SCALE_FACTOR", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_FONT_DPI"):
            self.env.pop(name, None)
        self.scale = 1
        if desktop is not None:
            desktop.apply(self.env, config)
            self.scale = desktop.scale
        self.log = open(os.path.join(work, "program.log"), "w+")
        self.process = subprocess.Popen([target], cwd=self.folder, env=self.env, stdout=self.log,
                                        stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        self.app = wait_for("the program on the accessibility bus", self._application)
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.window = wait_for("the main window", lambda: self.find("frame", "Melodrix", root=self.app))

    def _application(self):
        if self.process.poll() is not None:
            raise Failure(f"the program ended with status {self.process.returncode}: {self.output()}")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid and app.childCount > 0:
                return app
        return None

    def output(self):
        self.log.seek(0)
        return self.log.read()[-2000:]

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

    # --- what the accessibility bridge says

    def find(self, role, name, root=None, index=0):
        """The index-th control of the role and name that shows on the screen."""
        found = [node for node in walk(root or self.app) if matches(node, role, name) and showing(node)]
        return found[index] if len(found) > index else None

    def wait(self, what, role, name, root=None):
        return wait_for(what or f"{role} '{name}'", lambda: self.find(role, name, root))

    # --- real input

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True, timeout=TIMEOUT)

    def click(self, node, button="1"):
        x, y = middle(node)
        self.click_at(x, y, button)

    def click_at(self, x, y, button="1"):
        """A click at a point in the bridge's coordinates. Qt's bridge reports them in
        device-independent pixels; the X server counts device pixels."""
        self.xdotool("mousemove", "--sync", str(round(x * self.scale)), str(round(y * self.scale)), "click", button)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def windows(self):
        """The program's windows that show on the screen."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name", "."],
                               env=self.env, capture_output=True, text=True, timeout=TIMEOUT)
        return found.stdout.split()

    def focus_window(self):
        """Gives the main window the keyboard focus, as a click on its title bar would."""
        self.xdotool("search", "--sync", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                     "^Melodrix$", "windowfocus", "--sync")

    def drag(self, start, end, steps=8):
        """A drag with the left button from one point to another (the bridge's coordinates),
        in small moves with a pause between, as a hand moves: Qt starts a drag only once
        the mouse has moved some way with the button down."""
        (x0, y0), (x1, y1) = start, end
        self.xdotool("mousemove", "--sync", str(round(x0 * self.scale)), str(round(y0 * self.scale)), "mousedown", "1")
        for step in range(1, steps + 1):
            x = x0 + (x1 - x0) * step / steps
            y = y0 + (y1 - y0) * step / steps
            self.xdotool("mousemove", "--sync", str(round(x * self.scale)), str(round(y * self.scale)))
            time.sleep(0.05)
        time.sleep(0.2)  # the drop goes where the last move was seen
        self.xdotool("mouseup", "1")


def walk(node):
    if node is None:
        return
    yield node
    try:
        count = node.childCount
    except gi.repository.GLib.GError:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except gi.repository.GLib.GError:
            continue
        yield from walk(child)


def matches(node, role, name):
    try:
        return node.getRoleName() == role and (name is None or node.name == name)
    except gi.repository.GLib.GError:
        return False


def showing(node):
    try:
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return extents.width > 0 and extents.height > 0 and node.getState().contains(pyatspi.STATE_SHOWING)
    except (gi.repository.GLib.GError, NotImplementedError):
        return False


def middle(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width / 2, extents.y + extents.height / 2


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


class Desktop:
    """The desktop's font and scale factor, set as a user's desktop sets them: through the
    qt6ct platform theme and QT_SCALE_FACTOR."""

    def __init__(self, points, scale=1):
        self.points = points
        self.scale = scale

    def __str__(self):
        return f"{self.points} pt at scale {self.scale}"

    def apply(self, env, config):
        os.makedirs(os.path.join(config, "qt6ct"))
        font = f"{self.points},-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
        with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w") as f:
            f.write("[Appearance]\ncustom_palette=false\nstyle=Fusion\n[Fonts]\n"
                    f'general="DejaVu Sans,{font}"\nfixed="DejaVu Sans Mono,{font}"\n')
        env["QT_QPA_PLATFORMTHEME"] = "qt6ct"
        env["QT_SCALE_FACTOR"] = str(self.scale)


class Run:
    """A display, a temporary folder and one start of the program, all gone afterwards."""

    def __init__(self, source, lyrics=(), desktop=None, files=(), settings="", screens=1):
        self.source = source
        self.lyrics = lyrics
        self.desktop = desktop
        self.files = files
        self.settings = settings
        self.screens = screens

    def __enter__(self):
        self.work = tempfile.mkdtemp(prefix="melodrix-input-", dir=os.environ.get("REAL_INPUT_WORK"))
        self.display = None
        self.program = None
        try:
            self.display = Display(large=self.desktop is not None and self.desktop.scale > 1, screens=self.screens)
            self.program = Program(self.display, self.source, self.work, self.lyrics, self.desktop, self.files,
                                   settings=self.settings)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self.program

    def __exit__(self, kind, value, trace):
        if kind is not None and self.program is not None:
            print(f"program output:\n{self.program.output()}", file=sys.stderr)
        if self.program is not None:
            self.program.close()
        if self.display is not None:
            self.display.close()
        shutil.rmtree(self.work, ignore_errors=True)
        return False


# --- the cases


def drop_down_list(box):
    for node in walk(box):
        if matches(node, "list", None):
            return node
    raise Failure(f"'{box.name}' has no list")


def pick_from(program, box, entry):
    """Opens the drop-down with a click and picks the entry by a click on the middle of the
    part of it that lies inside the list. A list that hides part of an entry behind a
    scroll arrow takes such a click as a scroll, and the entry is not picked."""
    label = box.name
    program.click(box)
    popup = drop_down_list(box)
    wait_for(f"the list of '{label}' to open", lambda: showing(popup))
    # A click that comes within a double-click time of the list opening counts as the end
    # of the click that opened it and picks nothing; a person is never that fast.
    time.sleep(DOUBLE_CLICK)
    items = [item for item in walk(popup) if matches(item, "list item", entry)]
    if not items:
        raise Failure(f"'{label}' has no entry '{entry}'")
    area = popup.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    rect = items[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    left, right = max(area.x, rect.x), min(area.x + area.width, rect.x + rect.width)
    top, bottom = max(area.y, rect.y), min(area.y + area.height, rect.y + rect.height)
    if right <= left or bottom <= top:
        raise Failure(f"'{entry}' lies outside the open list of '{label}'")
    program.click_at((left + right) / 2, (top + bottom) / 2)
    try:
        wait_for(f"the list of '{label}' to close", lambda: not showing(popup), timeout=min(TIMEOUT, 10))
    except Failure:
        program.key("Escape")  # leaves the list open for no later step
        raise Failure(f"a click on the middle of '{entry}' left the list of '{label}' open")
    try:
        wait_for(f"'{entry}' picked", lambda: current_entry(box) == entry, timeout=min(TIMEOUT, 10))
    except Failure:
        raise Failure(f"a click on the middle of '{entry}' picked '{current_entry(box)}'")


def current_entry(box):
    for item in walk(box):
        if matches(item, "list item", None) and item.getState().contains(pyatspi.STATE_SELECTED):
            return item.name
    return None


# The program's own look, and the desktop fonts and scale factors people use.
DESKTOPS = [None, Desktop(11), Desktop(12, 1.5), Desktop(9, 2)]


def every_language_by_mouse(source, starts, desktops=DESKTOPS):
    """Every entry of each page's language box is picked by a click on its middle."""
    pages = [("Melodrix", LYRIC_LANGUAGES), ("Chord Library", CHORD_LANGUAGES), ("Song Library", LYRIC_LANGUAGES)]
    for desktop in desktops:
        where = f" ({desktop})" if desktop else ""
        with Run(source, desktop=desktop) as program:
            for side_button, languages in pages:
                program.click(program.wait(None, "check box", side_button, program.window))
                box = program.wait(f"the language box of '{side_button}'", "combo box", "Song Language :")
                # Down the list and back up: the list opens over the box with the entry
                # picked last beside it, so entries low and high in it are reached from
                # both sides.
                for language in languages + languages[-2::-1]:
                    try:
                        pick_from(program, box, language)
                    except Failure as failure:
                        raise Failure(f"'{side_button}'{where}: {failure}")


def every_spelling_by_mouse(source, starts):
    """Each chord spelling of the chord page is picked by a click on its middle, whichever
    was picked before."""
    with Run(source) as program:
        program.click(program.wait(None, "check box", "Chord Library", program.window))
        box = wait_for("the chord spelling box", lambda: program.find("combo box", "Chord spelling")
                       or program.find("combo box", "Auto"))
        # The signs' entries read as words to the bridge.
        for spelling in ["Sharps", "Flats", "Auto", "Flats", "Sharps", "Auto"]:
            pick_from(program, box, spelling)


def first_click_in_search_box(source, starts):
    """A click into the search box first thing after start, then typing: the words land there."""
    for start in range(starts):
        with Run(source) as program:
            search = program.wait(None, "text", "Search")
            program.click(search)
            program.type("love story")
            wait_for(f"start {start + 1}: the typed words in the search box",
                     lambda: text_of(search) == "love story")
            if not focused(search):
                raise Failure(f"start {start + 1}: the search box lost the focus")
            language = program.find("combo box", "Song Language :")
            if current_entry(language) is not None:
                raise Failure(f"start {start + 1}: typing picked a language: {current_entry(language)}")


def first_click_on_check_box(source, starts):
    """A click on a check box first thing after start ticks it, and focus stays there."""
    for start in range(starts):
        with Run(source) as program:
            lazy = program.wait(None, "check box", "Don't load Lyric(s) until I Search It")
            before = checked(lazy)
            program.click(lazy)
            wait_for(f"start {start + 1}: the box to change from {'ticked' if before else 'clear'}",
                     lambda: checked(lazy) != before)
            # Whatever comes late of the activation must not undo it.
            wrap = program.find("check box", "Word Wrap")
            wrapped = checked(wrap)
            program.click(wrap)
            wait_for(f"start {start + 1}: Word Wrap to change", lambda: checked(wrap) != wrapped)
            if checked(lazy) == before:
                raise Failure(f"start {start + 1}: the first click was undone")


def focus_without_a_click(source, starts):
    """When the window is activated before any click, the language box has the focus."""
    with Run(source) as program:
        program.xdotool("search", "--sync", "--onlyvisible", "--pid", str(program.process.pid), "--name",
                        "^Melodrix$", "windowfocus", "--sync")
        box = program.wait(None, "combo box", "Song Language :")
        wait_for("the focus on the language box", lambda: focused(box))


def open_edit_save(source, starts):
    """Open a title of one's own, Edit, type, Save: the file on disk holds the new words."""
    title = "Amazing Grace Again"
    text = "=" * 57 + "\r\n" + title + "\r\n" + "=" * 57 + "\r\n\r\nAmazing grace, how sweet the sound\r\n"
    with Run(source, lyrics=[("English", title, text)]) as program:
        pick_from(program, program.wait(None, "combo box", "Song Language :"), "English")
        program.click(program.wait(None, "push button", "SHOW ALL"))
        titles = program.wait(None, "list", "Lyric List :")
        item = wait_for(f"'{title}' in the list", lambda: program.find("list item", title, root=titles))
        program.click(item)
        edit = program.find("push button", "Edit Lyric")
        wait_for("Edit to be enabled", lambda: edit.getState().contains(pyatspi.STATE_ENABLED))
        program.click(edit)
        viewer = program.find("text", "Preview :")
        wait_for("the viewer to take the typing", lambda: viewer.getState().contains(pyatspi.STATE_EDITABLE))
        program.click(viewer)
        program.key("ctrl+End")
        program.type("That saved a wretch like me")
        wait_for("the typed line in the viewer", lambda: "wretch like me" in text_of(viewer))
        program.click(program.find("push button", "Save Lyric"))
        path = os.path.join(program.folder, "MyLyric", "English", title + ".txt")

        def saved():
            with open(path, "rb") as f:
                return b"That saved a wretch like me" in f.read()

        wait_for(f"the saved words in {path}", saved)
        wait_for("the viewer to be read-only again", lambda: not viewer.getState().contains(pyatspi.STATE_EDITABLE))


LAZY_HINT = "Type words and press SEARCH, or press SHOW ALL to list every title"


class Listening:
    """Events of one kind from the accessibility bus, as a screen reader hears them: `keep`
    turns an event into what is kept (None keeps nothing). Listening starts before the
    program does, as a screen reader's does: the program sends only the events that someone
    listens to."""

    def __init__(self, kind, keep):
        self.kind = kind
        self.keep = keep
        self.heard = []

    def _event(self, event):
        try:
            kept = self.keep(event)
        except gi.repository.GLib.GError:
            return
        if kept is not None:
            self.heard.append(kept)

    def __enter__(self):
        pyatspi.Registry.registerEventListener(self._event, self.kind)
        return self

    def __exit__(self, kind, value, trace):
        pyatspi.Registry.deregisterEventListener(self._event, self.kind)
        return False

    def listen(self):
        """What was heard so far, after the events waiting are taken in."""
        context = gi.repository.GLib.MainContext.default()
        while context.iteration(False):
            pass
        return self.heard


def empty_list_hint_is_announced(source, starts):
    """A language picked with "Don't load Lyric(s) until I Search It" ticked leaves the list
    empty; a screen reader hears why as the hint appears, and reads it with the list."""
    alert = "object:state-changed:showing"
    shown = (lambda event: event.source.name
             if event.detail1 == 1 and event.source.getRoleName() == "alert" else None)
    with Listening(alert, shown) as hints, Run(source) as program:
        pick_from(program, program.wait(None, "combo box", "Song Language :"), "English")
        wait_for(f"the announcement {hints.heard}", lambda: LAZY_HINT in hints.listen())
        titles = program.find("list", "Lyric List :")
        if titles.description != LAZY_HINT:
            raise Failure(f"the list describes itself as '{titles.description}'")
        # The hint goes with the first title listed.
        program.click(program.wait(None, "push button", "SHOW ALL"))
        wait_for("the titles listed", lambda: program.find("list item", None, root=titles))
        wait_for("the hint gone", lambda: titles.description == "")


# A set of three songs from both pages, the first of them long enough for several pages.
LONG_SONG = "Long Road"
SET_SONGS = [("Lyric", LONG_SONG), ("Chord", "Amazing Grace"), ("Lyric", "Auld Lang Syne")]


def set_run(source):
    """A run whose user has a set "Gig" of SET_SONGS."""
    return set_run_with(source)


def set_run_with(source, settings="", screens=1):
    """set_run() with more in the settings file, on more monitors."""
    lines = "".join(f"{LONG_SONG} line {n}\r\n" for n in range(1, 61))
    text = "=" * 57 + "\r\n" + LONG_SONG + "\r\n" + "=" * 57 + "\r\n\r\n" + lines
    entries = "".join(f"{kind}\tEnglish\t{title}\t0\t0\t\n" for kind, title in SET_SONGS)
    set_file = ("# Melodrix set list\nName\tGig\n" + entries).encode()
    return Run(source, lyrics=[("English", LONG_SONG, text)], files=[("Sets/Gig.set", set_file)], settings=settings,
               screens=screens)


def set_file_titles(program):
    with open(os.path.join(program.folder, "Sets", "Gig.set"), encoding="utf-8") as f:
        return [line.split("\t")[2] for line in f.read().splitlines() if line.startswith(("Lyric\t", "Chord\t"))]


def open_set(program):
    """The sets page by its shortcut, the set "Gig" chosen by a click; the list of its songs."""
    program.focus_window()
    program.key("ctrl+l")
    sets = program.wait("the list of sets", "list", "Sets")
    program.click(program.wait(None, "list item", "Gig", sets))
    songs = program.wait("the songs of the set", "list", "Songs of the set")
    wait_for("the set's songs listed", lambda: len(entry_items(songs)) == len(SET_SONGS))
    return songs


def entry_items(songs):
    return [node for node in walk(songs) if matches(node, "list item", None) and showing(node)]


def entry_titles(songs):
    return [item.name.split("  \u2014  ")[0] for item in entry_items(songs)]


def reorder_set_by_drag(source, starts):
    """A song of a set dragged with the mouse below the last one: the set is saved in the new order."""
    with set_run(source) as program:
        songs = open_set(program)
        titles = [title for _, title in SET_SONGS]
        first, last = entry_items(songs)[0], entry_items(songs)[-1]
        area = last.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # The lower part of the last row: the song goes after it.
        program.drag(middle(first), (area.x + area.width / 2, area.y + area.height * 0.8))
        moved = titles[1:] + titles[:1]
        wait_for(f"the order {moved} in the list, not {entry_titles(songs)}", lambda: entry_titles(songs) == moved)
        wait_for(f"the order {moved} in the set's file", lambda: set_file_titles(program) == moved)


def raise_window(program):
    """Two windows without a window manager lie one over the other: the one to be clicked
    comes to the top and takes the keyboard. The pointer leaves the place of the last click,
    which the same control of the other window may take (a move to where the pointer is
    never ends for xdotool's --sync)."""
    program.xdotool("search", "--sync", "--onlyvisible", "--pid", str(program.process.pid), "--name", "^Melodrix$",
                    "windowraise", "windowfocus", "--sync")
    program.xdotool("mousemove", "1", "1")


def choose_song(program, songs, title):
    raise_window(program)
    item = wait_for(f"the song {title}", lambda: next((i for i in entry_items(songs) if i.name.startswith(title)), None))
    program.click(item)
    wait_for(f"{title} chosen", lambda: item.get_state_set().contains(pyatspi.STATE_SELECTED))


def two_windows_on_one_set(source, starts):
    """Two programs on one folder, both on the set: a song removed in the first stays removed
    when the second moves a song, both show the set as saved last, and Ctrl+Z in the first
    puts its song back into the set as it is now."""
    run = set_run(source)
    with run as first:
        songs = open_set(first)
        second = Program(run.display, source, os.path.join(run.work, "second"), folder=first.folder)
        try:
            raise_window(second)
            songs2 = open_set(second)
            choose_song(first, songs, LONG_SONG)
            first.key("Delete")
            after = ["Amazing Grace", "Auld Lang Syne"]
            wait_for(f"the set's file {after}", lambda: set_file_titles(first) == after)
            choose_song(second, songs2, "Amazing Grace")
            second.key("ctrl+Down")
            moved = ["Auld Lang Syne", "Amazing Grace"]
            wait_for(f"the set's file {moved}, not {set_file_titles(first)}", lambda: set_file_titles(first) == moved)
            wait_for(f"{moved} in the second window", lambda: entry_titles(songs2) == moved)
            wait_for(f"{moved} in the first window, not {entry_titles(songs)}", lambda: entry_titles(songs) == moved)
            raise_window(first)
            first.key("ctrl+z")
            back = [LONG_SONG] + moved
            wait_for(f"the set's file {back}", lambda: set_file_titles(first) == back)
            wait_for(f"{back} in the second window", lambda: entry_titles(songs2) == back)
        finally:
            second.close()


def stage_view(program):
    return program.find("text", "Song text")


def stage_line(viewer):
    """The line at the top of the performance view, as its description tells a screen
    reader ("Lines 12 to 40 of 90"), counted from 0."""
    words = (viewer.description or "").split()
    return int(words[1]) - 1 if len(words) > 1 and words[1].isdigit() else 0


def perform_set(program):
    """The set "Gig" opened on the sets page and F11 pressed on its first song, the long one:
    the set's songs and the performance view's text."""
    songs = open_set(program)
    program.click(entry_items(songs)[0])
    wait_for("the list to take the keys", lambda: focused(songs))
    program.key("F11")
    viewer = wait_for("the performance view", lambda: stage_view(program))
    wait_for("the long song in the view", lambda: f"{LONG_SONG} line 60" in text_of(viewer))
    return songs, viewer


def play_a_set_on_stage(source, starts):
    """A set played as on stage: F11 on its first song opens the performance view; Page Down
    and Space turn the pages and, at the end of a song, go on to the next; Escape leaves,
    back to the set's songs with the one played last chosen."""
    with set_run(source) as program:
        songs, viewer = perform_set(program)

        def turn(key):
            """One key of the pedal; waits until the view has moved or shows another song."""
            before = (text_of(viewer), stage_line(viewer))
            program.key(key)
            wait_for(f"{key} to turn a page", lambda: (text_of(viewer), stage_line(viewer)) != before)

        # Within the song, each key turns a page: the view moves down, keeping a line.
        lines = [stage_line(viewer)]
        for key in ("Next", "space"):
            turn(key)
            lines.append(stage_line(viewer))
        if lines[1] - lines[0] < 2 or lines[2] - lines[1] != lines[1] - lines[0]:
            raise Failure(f"pages began at lines {lines}")
        # On to the end of the song, then each next song in turn.
        for title, line in (("Amazing Grace", "Amazing grace! How sweet the sound"),
                            ("Auld Lang Syne", "Should auld acquaintance be forgot")):
            song = text_of(viewer)
            for press in range(40):
                if text_of(viewer) != song:
                    break
                turn("Next" if press % 2 == 0 else "space")
            if line not in text_of(viewer):
                raise Failure(f"the song after the last page is not '{title}': {text_of(viewer)[:80]!r}")
            if stage_line(viewer) != 0:
                raise Failure(f"'{title}' opens at line {stage_line(viewer)}")
        program.key("Escape")
        wait_for("the performance view to close", lambda: stage_view(program) is None)
        wait_for("the focus back on the set's songs", lambda: focused(songs))
        chosen = [item.name for item in entry_items(songs) if item.getState().contains(pyatspi.STATE_SELECTED)]
        if len(chosen) != 1 or not chosen[0].startswith("Auld Lang Syne"):
            raise Failure(f"after the view the set's songs show {chosen} chosen")


def the_stage_without_a_window_manager(source, starts):
    """A small stage computer runs the program alone, with no window manager: F11 still takes
    the whole screen. The header reads to a screen reader as it shows (the place in the set,
    the autoscroll step, which + changes) and tells it when the song changes."""
    renamed = "object:property-change:accessible-name"
    label = lambda event: event.source.name if event.source.getRoleName() == "label" else None  # noqa: E731
    with Listening(renamed, label) as names, set_run(source) as program:
        songs, viewer = perform_set(program)
        chain = [viewer]
        while chain[-1].parent is not None and chain[-1].parent.getRoleName() != "application":
            chain.append(chain[-1].parent)
        frame = chain[-1]  # the view's own window
        screen = (0, 0, 1280, 1024)

        def extents():
            area = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (area.x, area.y, area.width, area.height)

        wait_for(f"the view on the whole screen {screen}, not {extents()}", lambda: extents() == screen)
        wait_for("the place in the set read as shown", lambda: program.find("label", "1 / 3", root=frame))
        wait_for("the autoscroll step read as shown", lambda: program.find("label", "4", root=frame))
        program.key("plus")
        wait_for("+ to make autoscroll faster", lambda: program.find("label", "5", root=frame))
        names.listen().clear()
        for press in range(40):
            if program.find("label", "2 / 3", root=frame):
                break
            program.key("Next")
        wait_for(f"the new place told to a screen reader, not only {names.heard}", lambda: "2 / 3" in names.listen())
        program.key("Escape")
        wait_for("the performance view to close", lambda: stage_view(program) is None)


def named(program, name, root=None):
    """The first control of any role with the name that shows on the screen."""
    for node in walk(root or program.app):
        try:
            if node.name == name and showing(node):
                return node
        except gi.repository.GLib.GError:
            continue
    return None


def pedal_keys_from_the_keys_dialog(source, starts):
    """The Keys dialog, opened from the sets button's menu: the pedal and clicker keys, and a
    pedal that sends B learnt for the next page, saved. On stage the media key and B turn a
    page each, and Page Down held down turns one page however long it is held."""
    with set_run(source) as program:
        program.focus_window()
        program.click(wait_for("the sets button", lambda: named(program, "Add to set")))
        # The menu is a window of its own, which the bridge does not list: Up from its top
        # goes round to its last entry.
        wait_for("the menu", lambda: len(program.windows()) > 1)
        program.key("Up", "Return")
        dialog = program.wait("the Keys dialog", "dialog", "Keys")
        program.click(program.wait(None, "push button", "Pedal and clicker keys", dialog))
        # The stage's commands lie below the fold of the list: typed, the list finds them.
        program.click(wait_for("the command Set lists", lambda: named(program, "Set lists", dialog)))
        program.type("Next p")
        program.click(program.wait(None, "push button", "Add key", dialog))
        program.key("b")
        wait_for("the learnt key on the last key's line",
                 lambda: named(program, "Last key received: B (on stage: Next page)", dialog))
        program.click(program.wait(None, "push button", "Save", dialog))
        wait_for("the dialog to close", lambda: program.find("dialog", "Keys") is None)

        songs, viewer = perform_set(program)
        start = stage_line(viewer)

        def turn(key):
            before = stage_line(viewer)
            program.key(key)
            wait_for(f"{key} to turn a page", lambda: stage_line(viewer) != before)

        turn("XF86AudioNext")
        page = stage_line(viewer) - start
        turn("b")
        if stage_line(viewer) - start != 2 * page:
            raise Failure(f"B turned from line {start + page} to {stage_line(viewer)}, a page is {page}")
        before = stage_line(viewer)
        program.xdotool("keydown", "Next")
        time.sleep(1.2)  # long past the X server's delay before a held key repeats
        program.xdotool("keyup", "Next")
        wait_for("the held key to turn a page", lambda: stage_line(viewer) != before)
        time.sleep(0.3)
        if stage_line(viewer) - before != page:
            raise Failure(f"a held Page Down turned from line {before} to {stage_line(viewer)}, a page is {page}")
        program.key("Escape")
        wait_for("the performance view to close", lambda: stage_view(program) is None)


def drop_files_from_another_program(source, starts):
    """Files dragged from another program (a small one that drags as a file manager does)
    and dropped on the chord page's title list come in through the X drag-and-drop
    protocol: the summary names them and the sheets are listed."""
    dragger = os.environ.get("REAL_INPUT_DRAG_SOURCE") or os.path.join(os.path.dirname(source), "..", "tests",
                                                                       "bin", "drag_source")
    if not os.path.exists(dragger):
        raise Failure(f"no drag source program at {dragger}")
    with Run(source) as program:
        files = os.path.join(program.folder, "..", "dropped")
        os.makedirs(files)
        with open(os.path.join(files, "Old Hundredth.cho"), "w", encoding="utf-8") as f:
            f.write("{title: Old Hundredth}\n[G]All people that on [D]earth do [G]dwell\n")
        with open(os.path.join(files, "Camptown Races.txt"), "w", encoding="utf-8") as f:
            f.write("G\r\nCamptown ladies sing this song\r\n")
        program.click(program.wait(None, "check box", "Chord Library", program.window))
        pick_from(program, program.wait(None, "combo box", "Song Language :"), "English")
        titles = wait_for("the chord title list", lambda: program.find("list", "Chord List :"))
        area = program.window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # Beside the main window where there is room, else below it.
        x, y = (area.x + area.width + 20, area.y) if area.x + area.width + 240 < 1280 else (20, 880)
        log = open(os.path.join(program.folder, "..", "drag.log"), "w+")
        dragging = subprocess.Popen([dragger, str(x), str(y), *sorted(glob_files(files))], env=program.env,
                                    stdout=log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        try:
            def said(word):
                log.seek(0)
                return word in log.read().splitlines()

            wait_for("the drag source's window", lambda: said("ready"))
            # Up to its middle from the window's corner: the bridge does not see it.
            start = (x / program.scale + 100, y / program.scale + 60)
            program.drag(start, middle(titles), steps=12)
            wait_for("the drop to be taken", lambda: said("dropped") or said("not dropped"))
            if not said("dropped"):
                raise Failure("the program refused the drop")
            asked = program.wait("the import's list of songs", "dialog", "Import songs")
            program.click(program.wait("the Import button", "push button", "Import", asked))
            summary = program.wait("the import's summary", "dialog", "Import finished")
            program.click(program.wait("the summary's button", "push button", "Close", summary))
            wait_for("the summary to close", lambda: not showing(summary))
            for title in ("Old Hundredth", "Camptown Races"):
                wait_for(f"'{title}' listed", lambda: program.find("list item", title, root=titles))
            mine = sorted(os.listdir(os.path.join(program.folder, "MyChord", "English")))
            if len(mine) != 2:
                raise Failure(f"the chord sheets of one's own are {mine}")
        finally:
            dragging.terminate()
            dragging.wait(timeout=10)
            log.close()

def large_lyrics_catalogue(count, size):
    """A Lyric.db of `count` English lyrics of `size` bytes each, every one the same text
    deflated once (a ZIP written by hand: the compressor would take minutes over them)."""
    import struct
    import zlib
    text = (b"la la la the night goes on and on\r\n" * (size // 35 + 1))[:size]
    packer = zlib.compressobj(6, zlib.DEFLATED, -15)
    packed = packer.compress(text) + packer.flush()
    crc = zlib.crc32(text)
    titles = [f"Long Song {i:04d}" for i in range(count)]
    entries = [("English.txt", b"\r\n".join(t.encode() for t in titles) + b"\r\n", None)]
    entries += [(f"English/{t}.txt", text, packed) for t in titles]
    out, directory = bytearray(), bytearray()
    for name, data, deflated in entries:
        method, stored = (8, deflated) if deflated is not None else (0, data)
        entry_crc = crc if deflated is not None else zlib.crc32(data)
        header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, method, 0, 0x21, entry_crc, len(stored), len(data),
                             len(name), 0)
        directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, method, 0, 0x21, entry_crc,
                                 len(stored), len(data), len(name), 0, 0, 0, 0, 0, len(out)) + name.encode()
        out += header + name.encode() + stored
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(directory), len(out), 0)
    return bytes(out + directory + end)


def close_window(program):
    """Asks the main window to close as a window manager's close button does: the
    WM_DELETE_WINDOW message of the X protocol (there is no window manager here)."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.process.pid),
                            "--name", "^Melodrix$"], env=program.env, check=True, capture_output=True, text=True,
                           timeout=TIMEOUT)
    window = int(found.stdout.split()[0])
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(program.env["DISPLAY"].encode())
    if not display:
        raise Failure("cannot open the display")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def closing_during_a_lyric_search_ends_the_program(source, starts):
    """Closing the window while a lyric search and the index build read lyrics of 4 MB
    ends the process at once: both stop within the lyric in hand."""
    catalogue = large_lyrics_catalogue(300, 4 << 20)
    for start in range(starts):
        with Run(source, files=[("Lyric.db", catalogue)]) as program:
            pick_from(program, program.wait(None, "combo box", "Song Language :"), "English")
            program.click(program.wait(None, "radio button", "Lyric"))
            search = program.wait(None, "text", "Search")
            program.click(search)
            program.type("no such words")
            program.key("Return")
            program.wait("the search running", "push button", "ABORT")
            closed = time.monotonic()
            close_window(program)
            try:
                program.process.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failure(f"start {start + 1}: the program still runs {TIMEOUT:.0f} s after its window closed")
            took = time.monotonic() - closed
            print(f"start {start + 1}: the program ended {took:.2f} s after the close, status "
                  f"{program.process.returncode}")
            if program.process.returncode != 0:
                raise Failure(f"start {start + 1}: the program ended with status {program.process.returncode}")
            # Well above what a loaded machine needs to end, well below the lyrics' reading.
            if took > 5:
                raise Failure(f"start {start + 1}: the program took {took:.1f} s to end after its window closed")


def glob_files(folder):
    return [os.path.join(folder, name) for name in os.listdir(folder)]


CASES = {f.__name__: f for f in (every_language_by_mouse, every_spelling_by_mouse, first_click_in_search_box,
                                 first_click_on_check_box, focus_without_a_click, open_edit_save,
                                 empty_list_hint_is_announced, reorder_set_by_drag, play_a_set_on_stage,
                                 drop_files_from_another_program, pedal_keys_from_the_keys_dialog,
                                 the_stage_without_a_window_manager, two_windows_on_one_set,
                                 closing_during_a_lyric_search_ends_the_program)}


def in_private_session(script=__file__):
    """Runs this script again inside a D-Bus session of its own, with a runtime folder of
    its own: the accessibility bus keeps its socket there, and two runs side by side must
    not share it. Returns the exit status."""
    runtime = tempfile.mkdtemp(prefix="melodrix-input-runtime-")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, REAL_INPUT_SESSION="1")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    session = subprocess.Popen(["dbus-run-session", "--", sys.executable, os.path.abspath(script), *sys.argv[1:]],
                               env=env, preexec_fn=die_with_parent)

    def stop(number, frame):
        session.terminate()

    signal.signal(signal.SIGTERM, stop)
    try:
        return session.wait()
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def main(cases=None, doc=__doc__, script=__file__, tools=()):
    """Runs the case named on the command line, inside a D-Bus session of its own."""
    cases = cases or CASES
    if len(sys.argv) < 3 or sys.argv[2] not in cases:
        print(doc, file=sys.stderr)
        print("cases: " + ", ".join(cases), file=sys.stderr)
        return 2
    source = os.path.abspath(sys.argv[1])
    starts = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    for tool in ("Xvfb", "xdotool", "dbus-run-session", *tools):
        if shutil.which(tool) is None:
            print(f"{tool} is needed: scripts/install-deps.sh", file=sys.stderr)
            return 1
    if os.environ.get("REAL_INPUT_SESSION") != "1":
        return in_private_session(script)
    # A test run that is stopped (ctest's time limit) still cleans up after itself.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(f"stopped by signal {number}"))
    try:
        cases[sys.argv[2]](source, starts)
    except Failure as failure:
        print(f"FAIL {sys.argv[2]}: {failure}", file=sys.stderr)
        return 1
    print(f"PASS {sys.argv[2]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
