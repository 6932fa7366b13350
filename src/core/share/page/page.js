// The band view's page: shows the song the leader plays, where the leader is, in this
// device's own form. Song text is only ever set as text (textContent), never as markup.
'use strict';

(function () {
  const STORE = 'melodrix.band';
  const defaults = { chords: true, shift: 0, capo: 0, spell: 'auto', size: 0, theme: 'dark', follow: true };
  const SHARPS = ['C', 'C\u266F', 'D', 'D\u266F', 'E', 'F', 'F\u266F', 'G', 'G\u266F', 'A', 'A\u266F', 'B'];
  const FLATS = ['C', 'D\u266D', 'D', 'E\u266D', 'E', 'F', 'G\u266D', 'G', 'A\u266D', 'A', 'B\u266D', 'B'];
  const FLAT_MAJOR = [5, 10, 3, 8, 1, 6];
  const FLAT_MINOR = [2, 7, 0, 5, 10, 3];
  const SILENCE = 30000; // the leader says it is there every ten seconds
  const $ = (id) => document.getElementById(id);

  const prefs = load();
  let state = null; // the leader's: set, songs, song, line, shift, seq
  let shown = null; // { want, data } of the song on the page
  let pending = null; // the want being fetched
  const songs = new Map(); // want -> promise of the song's data
  let socket = null;
  let attempts = 0;
  let lastHeard = 0;
  let retryTimer = 0;
  let scrolling = false; // the page is scrolling itself

  function load() {
    try {
      const saved = JSON.parse(localStorage.getItem(STORE) || '{}');
      const out = Object.assign({}, defaults);
      for (const key of Object.keys(defaults))
        if (typeof saved[key] === typeof defaults[key]) out[key] = saved[key];
      return out;
    } catch (e) {
      return Object.assign({}, defaults);
    }
  }

  function save() {
    try { localStorage.setItem(STORE, JSON.stringify(prefs)); } catch (e) { /* private mode */ }
  }

  function audience() { return location.hash === '#audience'; }

  // --- the live channel

  function connect() {
    clearTimeout(retryTimer);
    if (socket) { socket.onclose = null; socket.close(); }
    const base = location.pathname.replace(/[^/]*$/, '');
    socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + base + 'live');
    socket.onopen = () => { attempts = 0; lastHeard = Date.now(); showStatus(); };
    socket.onmessage = (event) => {
      lastHeard = Date.now();
      let message = null;
      try { message = JSON.parse(event.data); } catch (e) { return; }
      if (message && typeof message === 'object') receive(message);
    };
    socket.onclose = () => { socket = null; showStatus(); later(); };
  }

  // Tries again within a second for a while (a short loss heals at once), then every few
  // seconds; never all at once with the other followers.
  function later() {
    const delay = (attempts++ < 12 ? Math.min(1000, 100 * Math.pow(2, attempts)) : 6000) * (0.5 + Math.random() / 2);
    clearTimeout(retryTimer);
    retryTimer = setTimeout(connect, delay);
  }

  // Back from sleep or on a network again: connect now rather than at the next try.
  function wake() {
    if (document.visibilityState === 'hidden') return;
    if (!socket || socket.readyState > 1 || Date.now() - lastHeard > SILENCE) { attempts = 0; connect(); }
  }

  function receive(message) {
    if (message.type === 'state' && Array.isArray(message.songs)) {
      state = message;
      songs.clear();
      prefetch();
    } else if (message.type === 'move' && state && message.set === state.set) {
      state.song = message.song;
      state.line = message.line;
      state.shift = message.shift;
      state.seq = message.seq;
    } else {
      return;
    }
    update();
  }

  function showStatus() {
    const live = socket && socket.readyState === 1;
    $('status').textContent = live ? '' : 'Reconnecting\u2026';
  }

  // --- the songs' texts

  // The leader's shift of a song: as the leader plays it now, or as the set has it.
  function leaderShift(song) {
    if (song === state.song) return state.shift;
    const shift = state.songs[song] && state.songs[song].shift;
    return typeof shift === 'number' ? shift : 0;
  }
  function shiftOf(song) { return audience() ? 0 : leaderShift(song) + prefs.shift - prefs.capo; }
  function spelling() { return audience() ? 'auto' : prefs.spell; }
  function wantOf(song) { return state.set + '/' + song + '/' + shiftOf(song) + '/' + spelling(); }

  function fetchSong(song) {
    const want = wantOf(song);
    if (!songs.has(want)) {
      const query = 'song?v=' + state.set + '&n=' + song + '&shift=' + shiftOf(song) + '&spell=' + spelling();
      songs.set(want, fetch(query, { cache: 'no-store' }).then((r) => (r.ok ? r.json() : null)).catch(() => null));
    }
    return { want, data: songs.get(want) };
  }

  // Every song of the set at this shift, so that the next one shows at once.
  function prefetch() {
    if (!state) return;
    for (let i = 0; i < state.songs.length; ++i) fetchSong(i);
  }

  // --- showing

  // Following, the leader's song at the leader's line; scrolling freely, the song on show
  // stays where the reader put it, in the reader's form.
  function update() {
    if (!state) return;
    $('follow').hidden = prefs.follow;
    const song = prefs.follow || !shown ? state.song : shown.song;
    const { want, data } = fetchSong(song);
    if (shown && shown.want === want) {
      if (prefs.follow) place();
      return;
    }
    pending = want;
    data.then((text) => {
      if (pending !== want) return;
      if (!text) { songs.delete(want); return; }
      const y = window.scrollY;
      shown = { want, song, data: text };
      render();
      if (prefs.follow) place();
      else window.scrollTo({ top: y, behavior: 'instant' });
    });
  }

  function keyName(root, minor, flats) {
    const r = ((root % 12) + 12) % 12;
    return (flats ? FLATS : SHARPS)[r] + (minor ? 'm' : '');
  }

  function flatKey(root, minor) {
    const r = ((root % 12) + 12) % 12;
    return (minor ? FLAT_MINOR : FLAT_MAJOR).includes(r);
  }

  function spelledFlat(root, minor) {
    return prefs.spell === 'flats' || (prefs.spell === 'auto' && flatKey(root, minor));
  }

  function header() {
    const song = shown.data;
    $('title').textContent = song.title;
    $('place').textContent = (shown.song + 1) + ' / ' + state.songs.length;
    let key = '';
    if (song.key) {
      const { root, minor } = song.key;
      key = keyName(root, minor, spelledFlat(root, minor));
      if (prefs.capo > 0) {
        const sounds = root + prefs.capo;
        key += ' \u00B7 Capo ' + prefs.capo + ' \u2192 sounds in ' + keyName(sounds, minor, spelledFlat(sounds, minor));
      }
    }
    $('key').textContent = key;
    document.title = song.title;
  }

  function render() {
    const song = shown.data;
    const sheet = $('sheet');
    const chordLines = new Set(song.chordLines);
    const words = audience() || !prefs.chords;
    const lines = [];
    song.lines.forEach((text, index) => {
      const line = document.createElement('div');
      line.className = chordLines.has(index) ? 'line chords' : 'line';
      line.dataset.index = String(index);
      line.textContent = text.length ? text : '\u00A0';
      lines.push(line);
    });
    sheet.replaceChildren(...lines);
    sheet.classList.toggle('words', words);
    header();
    fit(song, chordLines, words);
  }

  // The largest size at which the widest line shown fits the device's width, then the
  // reader's own steps; only when even the smallest is too wide do lines wrap.
  function fit(song, chordLines, words) {
    const sheet = $('sheet');
    let widest = 1;
    song.lines.forEach((text, index) => {
      if (!(words && chordLines.has(index))) widest = Math.max(widest, text.replace(/\s+$/, '').length);
    });
    const probe = document.createElement('span');
    probe.textContent = 'MMMMMMMMMM';
    probe.style.fontSize = '100px';
    probe.style.position = 'absolute';
    probe.style.visibility = 'hidden';
    sheet.appendChild(probe);
    const advance = probe.getBoundingClientRect().width / 10 / 100; // of a character, per pixel of size
    probe.remove();
    const padding = parseFloat(getComputedStyle(sheet).paddingLeft) * 2 + 2;
    const room = document.documentElement.clientWidth - padding;
    const largest = audience() ? Math.max(24, window.innerHeight / 9) : 64;
    const fitted = room / (widest * advance);
    const size = Math.min(largest, fitted) * Math.pow(1.12, prefs.size);
    sheet.style.fontSize = Math.max(10, Math.min(160, size)).toFixed(1) + 'px';
    sheet.classList.toggle('wrap', audience() || fitted * Math.pow(1.12, prefs.size) < 10);
  }

  // The leader's top line at the top of the page: the first line shown from it on.
  function place() {
    const lines = $('sheet').children;
    let target = null;
    for (const line of lines) {
      if (Number(line.dataset.index) >= state.line && line.offsetParent !== null) { target = line; break; }
    }
    const bar = audience() ? 0 : $('bar').getBoundingClientRect().height;
    const y = target ? target.getBoundingClientRect().top + window.scrollY - bar : 0;
    scrolling = true;
    window.scrollTo({ top: Math.max(0, y), behavior: 'instant' });
    const seq = state.seq;
    requestAnimationFrame(() => {
      scrolling = false;
      window.melodrixShown = { seq, song: state.song, line: state.line, at: performance.timeOrigin + performance.now() };
    });
  }

  // --- the reader's own choices

  function choose(change) {
    change();
    save();
    showChoices();
    songs.clear();
    shown = null;
    prefetch();
    update();
  }

  function press(id, on) { $(id).setAttribute('aria-pressed', on ? 'true' : 'false'); }

  function showChoices() {
    document.body.classList.toggle('light', prefs.theme === 'light');
    document.body.classList.toggle('dark', prefs.theme !== 'light');
    document.body.classList.toggle('audience', audience());
    press('withChords', prefs.chords);
    press('wordsOnly', !prefs.chords);
    $('shift').textContent = (prefs.shift > 0 ? '+' : '') + prefs.shift;
    $('capo').textContent = String(prefs.capo);
    press('spellAuto', prefs.spell === 'auto');
    press('spellSharps', prefs.spell === 'sharps');
    press('spellFlats', prefs.spell === 'flats');
    press('themeDark', prefs.theme !== 'light');
    press('themeLight', prefs.theme === 'light');
    press('modeFollow', prefs.follow);
    press('modeFree', !prefs.follow);
    $('follow').hidden = prefs.follow || !state;
  }

  function clamp(value, low, high) { return Math.max(low, Math.min(high, value)); }

  function wire() {
    const on = (id, change) => $(id).addEventListener('click', () => choose(change));
    on('withChords', () => { prefs.chords = true; });
    on('wordsOnly', () => { prefs.chords = false; });
    on('shiftDown', () => { prefs.shift = clamp(prefs.shift - 1, -11, 11); });
    on('shiftUp', () => { prefs.shift = clamp(prefs.shift + 1, -11, 11); });
    on('capoDown', () => { prefs.capo = clamp(prefs.capo - 1, 0, 11); });
    on('capoUp', () => { prefs.capo = clamp(prefs.capo + 1, 0, 11); });
    on('spellAuto', () => { prefs.spell = 'auto'; });
    on('spellSharps', () => { prefs.spell = 'sharps'; });
    on('spellFlats', () => { prefs.spell = 'flats'; });
    on('smaller', () => { prefs.size = clamp(prefs.size - 1, -8, 12); });
    on('larger', () => { prefs.size = clamp(prefs.size + 1, -8, 12); });
    on('themeDark', () => { prefs.theme = 'dark'; });
    on('themeLight', () => { prefs.theme = 'light'; });
    on('modeFollow', () => { prefs.follow = true; });
    on('modeFree', () => { prefs.follow = false; });
    on('follow', () => { prefs.follow = true; });
    $('menuButton').addEventListener('click', () => {
      const menu = $('menu');
      menu.hidden = !menu.hidden;
      $('menuButton').setAttribute('aria-expanded', menu.hidden ? 'false' : 'true');
    });
    // Scrolling by hand lets go of the leader until "Follow the leader" is tapped.
    const byHand = () => {
      if (prefs.follow && !scrolling && !audience()) choose(() => { prefs.follow = false; });
    };
    window.addEventListener('wheel', byHand, { passive: true });
    window.addEventListener('touchmove', byHand, { passive: true });
    window.addEventListener('resize', () => { if (shown) { render(); place(); } });
    window.addEventListener('hashchange', () => choose(() => {}));
    document.addEventListener('visibilitychange', wake);
    window.addEventListener('online', wake);
    window.addEventListener('pageshow', wake);
    setInterval(wake, 5000);
  }

  wire();
  showChoices();
  connect();
})();
