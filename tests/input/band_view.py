#!/usr/bin/env python3
"""The band view with real browsers: the real program under Xvfb leads a set, played with
real keys (xdotool), and headless Chromium windows, driven through WebDriver, follow it
over loopback, each in its own form.

Usage: band_view.py PROGRAM_FOLDER CASE
  CASE is one of the functions named in CASES below. Runs inside a D-Bus session of its
  own, as real_input.py does; nothing listens on any address but 127.0.0.1.
"""
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import real_input as ri  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

SHARE_ON_LOOPBACK = "[Share]\nAddress=127.0.0.1\n"
PHONE = (390, 844)

# What a follower's page shows, read from the page as it lies on the screen: the title,
# the line at the top under the bar, the lines and whether each is shown, the chord lines
# in view, and a mark that a reload would wipe.
VIEW = """
const bar = document.getElementById('bar');
const under = document.body.classList.contains('audience') ? 0 : bar.getBoundingClientRect().bottom;
const lines = [...document.querySelectorAll('#sheet .line')];
let top = -1;
for (const line of lines) {
  const r = line.getBoundingClientRect();
  if (r.height > 0 && r.bottom > under + 2) { top = Number(line.dataset.index); break; }
}
return {
  title: document.getElementById('title').textContent,
  top: top,
  lines: lines.map(l => l.textContent.replace(/\\u00a0/g, '')),
  shown: lines.map(l => l.getBoundingClientRect().height > 0),
  chordIndex: lines.filter(l => l.classList.contains('chords')).map(l => Number(l.dataset.index)),
  chordLines: lines.filter(l => l.classList.contains('chords') && l.getBoundingClientRect().height > 0)
                   .map(l => l.textContent),
  align: getComputedStyle(document.getElementById('sheet')).textAlign,
  mark: window.bandTestMark || null,
  status: document.getElementById('status').textContent,
  placed: window.melodrixShown || null,
  scrollY: window.scrollY,
  height: document.documentElement.scrollHeight,
};
"""


class Browser:
    """One headless Chromium with a profile of its own, at a phone's size by default."""

    def __init__(self, url, size=PHONE):
        self.profile = tempfile.mkdtemp(prefix="melodrix-chromium-", dir=os.environ.get("REAL_INPUT_WORK"))
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                     f"--user-data-dir={self.profile}", f"--window-size={size[0]},{size[1]}"):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to start as root
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(driver), options=options)
        self.driver.get(url)
        self.driver.execute_script("window.bandTestMark = 'loaded once';")

    def view(self):
        return self.driver.execute_script(VIEW)

    def tap(self, *ids):
        for name in ids:
            self.driver.find_element(By.ID, name).click()

    def choose(self, *ids):
        """Opens the settings, taps each choice, closes them again."""
        self.tap("menuButton", *ids, "menuButton")

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


class Proxy:
    """A TCP relay on loopback whose connections can be cut, as a phone's network is when
    it sleeps or walks out of the Wi-Fi, and restored on the same port."""

    def __init__(self, port):
        self.upstream = port
        self.pairs = []
        self.lock = threading.Lock()
        self.listener = None
        self.port = 0
        self.restore()

    def restore(self):
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", self.port))
        listener.listen(64)
        self.port = listener.getsockname()[1]
        self.listener = listener
        threading.Thread(target=self._accept, args=(listener,), daemon=True).start()

    def cut(self):
        try:
            self.listener.shutdown(socket.SHUT_RDWR)  # wakes the accept() that waits on it
        except OSError:
            pass
        self.listener.close()
        with self.lock:
            for a, b in self.pairs:
                for s in (a, b):
                    try:
                        s.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
                    s.close()
            self.pairs = []

    def _accept(self, listener):
        while True:
            try:
                client, _ = listener.accept()
            except OSError:
                return
            server = socket.create_connection(("127.0.0.1", self.upstream))
            with self.lock:
                self.pairs.append((client, server))
            for a, b in ((client, server), (server, client)):
                threading.Thread(target=self._pump, args=(a, b), daemon=True).start()

    @staticmethod
    def _pump(source, target):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                target.sendall(data)
        except OSError:
            pass
        for s in (source, target):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def get(url):
    """Status and body of a plain GET."""
    try:
        with urllib.request.urlopen(url, timeout=10) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


def share_from_the_view(program):
    """The set "Gig" on stage from its first song, shared with S; the page's address."""
    songs = ri.open_set(program)
    program.click(ri.entry_items(songs)[0])
    ri.wait_for("the list to take the keys", lambda: ri.focused(songs))
    program.key("F11")
    viewer = ri.wait_for("the performance view", lambda: ri.stage_view(program))
    program.key("s")
    label = ri.wait_for("the shared address", lambda: next(
        (node for node in ri.walk(program.app) if ri.matches(node, "label", None)
         and (node.name or "").startswith("http://127.0.0.1:")), None))
    return viewer, label.name


def trimmed(lines):
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def leader(viewer):
    """The leader's song, as the lines of its text, and the line at the top of its view."""
    return trimmed(ri.text_of(viewer).replace("\u2029", "\n").split("\n")), int(ri.stage_line(viewer))


def first_shown(view, line):
    return next((i for i in range(line, len(view["shown"])) if view["shown"][i]), -1)


def follows(browser, viewer, own_form=False):
    """Whether the page shows the leader's song with the leader's line at its top: the same
    text, or in a form of its own (words only, moved) the same words line for line."""
    lines, line = leader(viewer)
    view = browser.view()
    shown = trimmed(view["lines"])
    if own_form:
        chords = set(view["chordIndex"])
        same = len(shown) == len(lines) and all(shown[i] == lines[i] for i in range(len(lines)) if i not in chords)
    else:
        same = shown == lines
    return same and view["top"] == first_shown(view, line)


def wait_following(browsers, viewer, what):
    """Waits until every follower is where the leader is; the seconds that took."""
    start = time.monotonic()
    for browser, words_only in browsers:
        try:
            ri.wait_for(what, lambda: follows(browser, viewer, words_only))
        except ri.Failure:
            lines, line = leader(viewer)
            view = browser.view()
            raise ri.Failure(f"{what}: the leader shows line {line} of {lines[:3]}..., a follower line {view['top']} "
                             f"of {view['lines'][:3]}... ({view['status']}, placed {view['placed']}, scroll {view['scrollY']} "
                             f"of {view['height']}, shown {view['shown'][:6]})")
    return time.monotonic() - start


def turn(program, viewer, key="Next"):
    before = leader(viewer)
    program.key(key)
    ri.wait_for(f"{key} to turn the leader's page", lambda: leader(viewer) != before)


PITCHES = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7, "G#": 8,
           "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def chords_of(chord_line):
    """The chords of a chord line as (pitch class of the root, the rest); the sample's
    chords are plain (G, G7, C, D, Em), in any key."""
    out = []
    for word in chord_line.split():
        root = word[:2] if word[1:2] in ("#", "b") else word[:1]
        out.append((PITCHES[root], word[len(root):]))
    return out


def moved_up(chord_line, semitones):
    return [((pitch + semitones) % 12, rest) for pitch, rest in chords_of(chord_line)]


def band_plays_a_set(source, starts):
    """A set of three songs played from the leader with Page Down to its last line; three
    phones follow: the band's with chords, a singer's with words only, a guitarist's a
    whole tone up. Each shows the leader's song and line, in its own form, all the way."""
    with ri.set_run_with(source, SHARE_ON_LOOPBACK) as program:
        viewer, url = share_from_the_view(program)
        browsers = []
        try:
            band, singer, guitar = Browser(url), Browser(url), Browser(url)
            browsers += [band, singer, guitar]
            singer.choose("wordsOnly")
            guitar.choose("shiftUp", "shiftUp")
            followers = [(band, False), (singer, True), (guitar, True)]
            wait_following(followers, viewer, "the first song")
            titles = set()
            moved = False
            for press in range(200):
                titles.add(band.view()["title"])
                if band.view()["title"] == "Amazing Grace" and not moved:
                    # The leader moves the song up a semitone: every follower moves with it,
                    # the guitarist's own tone on top.
                    moved = True
                    before = leader(viewer)
                    program.click(program.wait(None, "push button", "Up a semitone"))
                    ri.wait_for("the leader's sheet moved", lambda: leader(viewer) != before)
                    wait_following(followers, viewer, "the leader's new key")
                if singer.view()["chordLines"]:
                    raise ri.Failure(f"the singer's page shows chord lines {singer.view()['chordLines']}")
                own, theirs = guitar.view()["chordLines"], band.view()["chordLines"]
                if [chords_of(line) for line in own] != [moved_up(line, 2) for line in theirs]:
                    raise ri.Failure(f"the guitarist's chords {own} are not the band's {theirs} a tone up")
                before = leader(viewer)
                last = "Should auld acquaintance be forgot" in "\n".join(before[0])
                program.key("Next")
                try:
                    ri.wait_for("the leader's page to turn", lambda: leader(viewer) != before,
                                timeout=2 if last else ri.TIMEOUT)
                except ri.Failure:
                    if last:
                        break  # the last page of the set: the key turns no further
                    raise
                wait_following(followers, viewer, f"page turn {press + 1}")
            if not moved or not {"Long Road", "Amazing Grace", "Auld Lang Syne"} <= titles:
                raise ri.Failure(f"the followers showed only {titles}")
            if any(b.view()["mark"] != "loaded once" for b in browsers):
                raise ri.Failure("a follower's page was loaded again")
            # The choices are the device's own, and stay after a reload.
            singer.driver.refresh()
            ri.wait_for("the singer's page again, words only", lambda: singer.view()["lines"]
                        and not singer.view()["chordLines"])
        finally:
            for browser in browsers:
                browser.close()


def band_heals_and_refuses(source, starts):
    """A follower whose network is cut while the leader turns pages, and one that joins in
    the middle of the set, are right again without a reload; wrong or missing tokens get
    nothing but a refusal."""
    with ri.set_run_with(source, SHARE_ON_LOOPBACK) as program:
        viewer, url = share_from_the_view(program)
        port = int(url.split(":")[2].split("/")[0])
        token = url.split("/")[3]
        proxy = Proxy(port)
        browsers = []
        try:
            far = Browser(url.replace(str(port), str(proxy.port), 1))
            browsers.append(far)
            wait_following([(far, False)], viewer, "through the relay")
            for cut in range(3):
                proxy.cut()
                ri.wait_for("the follower to see the loss", lambda: far.view()["status"])
                turn(program, viewer)
                turn(program, viewer)
                proxy.restore()
                healed = wait_following([(far, False)], viewer, f"after loss {cut + 1}")
                print(f"healed {healed:.2f} s after the network came back")
            turn(program, viewer)
            late = Browser(url)
            browsers.append(late)
            joined = wait_following([(late, False)], viewer, "a follower that joins in the middle")
            print(f"joined {joined:.2f} s after the page was loaded")
            if far.view()["mark"] != "loaded once":
                raise ri.Failure("the cut follower's page was loaded again")
            # Scrolling freely, the page stays while the leader turns; one tap follows again.
            late.choose("modeFree")
            kept = late.view()["top"]
            turn(program, viewer)
            wait_following([(far, False)], viewer, "the other follower after a turn")
            if late.view()["top"] != kept:
                raise ri.Failure(f"a page scrolling freely moved from line {kept} to {late.view()['top']}")
            late.tap("follow")
            wait_following([(late, False)], viewer, "one tap back to following")

            wrong = token[:-1] + ("A" if token[-1] != "A" else "B")
            base = f"http://127.0.0.1:{port}"
            for path in ("/", f"/{wrong}/", f"/{wrong}/page.js", f"/{wrong}/song?v=1&n=0", f"/{token}",
                         f"/{token[:16]}/", "/favicon.ico"):
                status, body = get(base + path)
                if status != 403 or body:
                    raise ri.Failure(f"{path} answered {status} with {body[:60]!r}")
            stranger = Browser(f"{base}/{wrong}/")
            browsers.append(stranger)
            heard = stranger.driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const heard = [];
                const socket = new WebSocket(arguments[0]);
                socket.onmessage = (m) => heard.push(m.data);
                socket.onclose = () => done({ heard, text: document.body ? document.body.innerText : '' });
                setTimeout(() => done({ heard, text: 'still open' }), 8000);
            """, f"ws://127.0.0.1:{port}/{wrong}/live")
            # The browser shows its own page for the refusal, and nothing of the set.
            if heard["heard"] or any(title in heard["text"] for _, title in ri.SET_SONGS) or "403" not in heard["text"]:
                raise ri.Failure(f"a wrong token was told {heard}")
        finally:
            for browser in browsers:
                browser.close()
            proxy.cut()


def websocket_handshake(port, path):
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    s.sendall((f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
    return s


def frame(payload, opcode=1):
    """A masked client frame (the mask is zero: the payload goes as it is)."""
    head = bytes([0x80 | opcode])
    if len(payload) < 126:
        head += bytes([0x80 | len(payload)])
    elif len(payload) < 65536:
        head += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
    else:
        head += bytes([0x80 | 127]) + struct.pack(">Q", len(payload))
    return head + b"\0\0\0\0" + payload


def band_survives_a_flood(source, starts):
    """While the leader turns pages at a player's pace, hostile clients open a thousand
    connections, send garbage, oversized frames and floods of messages: the leader's view
    turns at every key and the followers keep following."""
    with ri.set_run_with(source, SHARE_ON_LOOPBACK) as program:
        viewer, url = share_from_the_view(program)
        port = int(url.split(":")[2].split("/")[0])
        path = "/" + url.split("/", 3)[3] + "live"
        stop = threading.Event()
        held = []

        def connections():
            while not stop.is_set() and len(held) < 1000:
                try:
                    held.append(socket.create_connection(("127.0.0.1", port), timeout=5))
                except OSError:
                    time.sleep(0.01)

        def garbage():
            n = 0
            while not stop.is_set():
                n += 1
                try:
                    s = websocket_handshake(port, path)
                    if n % 3 == 0:
                        s.sendall(frame(b"x" * 200000))  # an oversized frame
                    elif n % 3 == 1:
                        s.sendall(b"".join(frame(b'{"type":"move","song":2}') for _ in range(500)))  # a flood
                    else:
                        s.sendall(os.urandom(4096))  # not WebSocket at all
                    s.close()
                except OSError:
                    time.sleep(0.01)

        browsers = []
        try:
            band = Browser(url)
            browsers.append(band)
            wait_following([(band, False)], viewer, "before the flood")
            workers = [threading.Thread(target=connections, daemon=True)] + [
                threading.Thread(target=garbage, daemon=True) for _ in range(4)]
            for worker in workers:
                worker.start()
            turns = []
            for press in range(12):
                start = time.monotonic()
                turn(program, viewer, "Next" if press < 8 else "Prior")
                turns.append(time.monotonic() - start)
                wait_following([(band, False)], viewer, f"page turn {press + 1} in the flood")
                time.sleep(0.3)  # a player's pace
            stop.set()
            print(f"{len(held)} connections held; leader's page turns took at most {max(turns):.2f} s")
        finally:
            stop.set()
            for s in held:
                s.close()
            for browser in browsers:
                browser.close()


def band_audience_screens(source, starts):
    """The audience form: in a browser, words only, large and centred; and opened by the
    program itself on the second monitor, where it follows the leader."""
    with ri.set_run_with(source, SHARE_ON_LOOPBACK, screens=2) as program:
        viewer, url = share_from_the_view(program)
        browsers = []
        try:
            audience = Browser(url + "#audience", size=(1280, 720))
            browsers.append(audience)
            wait_following([(audience, True)], viewer, "the audience page")
            view = audience.view()
            if view["chordLines"] or view["align"] != "center":
                raise ri.Failure(f"the audience page shows chords {view['chordLines']} aligned {view['align']}")
            # Pressed through the accessibility bridge, as a screen reader presses it: the
            # keyboard stays with the leader's view, whose pages are turned next.
            button = program.wait(None, "push button", "Audience screen")
            button.queryAction().doAction(0)
            try:
                words = program.wait("the audience screen", "filler", "Audience")
            except ri.Failure:
                raise ri.Failure("no audience screen among " + str([(c.getRoleName(), c.name) for c in
                                 (program.app.getChildAtIndex(i) for i in range(program.app.childCount))]))
            # The X server is asked on which screen the window is.
            found = subprocess.run(["xdotool", "search", "--screen", "1", "--onlyvisible", "--name", "^Audience$"],
                                   env=program.env, capture_output=True, text=True, timeout=30)
            if not found.stdout.strip():
                raise ri.Failure("the audience screen is not on the second screen")
            shown = lambda: " ".join(n.name or "" for n in ri.walk(words) if ri.matches(n, "label", None))  # noqa: E731
            ri.wait_for("the first song's words on the audience screen", lambda: "Long Road line" in shown())
            before = shown()
            turn(program, viewer)
            ri.wait_for("the audience screen to follow the page turn", lambda: shown() != before)
        finally:
            for browser in browsers:
                browser.close()


CASES = {case.__name__: case for case in (band_plays_a_set, band_heals_and_refuses, band_survives_a_flood,
                                          band_audience_screens)}


if __name__ == "__main__":
    sys.exit(ri.main(CASES, __doc__, __file__, ("chromium", "chromedriver")))
