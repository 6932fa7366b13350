#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/.

The corpus is kept in the repository; run this again after changing it here. Inputs
that fuzzing finds later are added to the corpus folders by hand (see README) and are
not made here.
"""
import io
import os
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, 'corpus')


def seed(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode('latin-1')
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def utf16(text, mark=True):
    return (b'\xff\xfe' if mark else b'') + text.encode('utf-16-le', 'surrogatepass')


# --- archives ------------------------------------------------------------------------

def real_zip(entries):
    """A real archive made by zipfile: (name, bytes, deflated). Names outside ASCII get the
    UTF-8 flag, as zipfile writes them."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w') as z:
        for name, data, deflated in entries:
            info = zipfile.ZipInfo(name, date_time=(2016, 8, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED if deflated else zipfile.ZIP_STORED
            z.writestr(info, data)
    return out.getvalue()


def raw_zip(name, packed, size, crc, method=8, comp_size=None, zip64_comp_size=None):
    """One entry, built field by field, so that its sizes can say what they like."""
    name = name.encode('cp437')
    local = struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0, method, 0, 0x4901, crc,
                        len(packed), size, len(name), 0) + name + packed
    stated = len(packed) if comp_size is None else comp_size
    extra = b''
    if zip64_comp_size is not None:
        stated = 0xFFFFFFFF
        extra = struct.pack('<HHQ', 0x0001, 8, zip64_comp_size)
    central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 45, 45 if extra else 20, 0, method, 0, 0x4901,
                          crc, stated, size, len(name), len(extra), 0, 0, 0, 0, 0) + name + extra
    end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, 1, 1, len(central), len(local), 0)
    return local + central + end


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def overlapping_records(count, size):
    data = bytes(size)
    packed = deflate(data)
    crc = zlib.crc32(data)
    name = b'English/Song 0.txt'
    local = struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0, 8, 0, 0x4901, crc, len(packed), size, len(name), 0)
    central = b''
    titles = b''
    for i in range(count):
        title = b'Song %d' % i
        name = b'English/' + title + b'.txt'
        titles += title + b'\r\n'
        central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, 0, 8, 0, 0x4901, crc, len(packed), size,
                               len(name), 0, 0, 0, 0, 0, 0) + name
    body = local + b'English/Song 0.txt' + packed
    listing = deflate(titles)
    list_name = b'English.txt'
    list_at = len(body)
    body += struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0, 8, 0, 0x4901, zlib.crc32(titles), len(listing),
                        len(titles), len(list_name), 0) + list_name + listing
    central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, 0, 8, 0, 0x4901, zlib.crc32(titles),
                          len(listing), len(titles), len(list_name), 0, 0, 0, 0, 0, list_at) + list_name + central
    end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, count + 1, count + 1, len(central), len(body), 0)
    return body + central + end


def archives():
    lyric = b'=' * 57 + b'\r\nHello\r\n' + b'=' * 57 + b'\r\n\r\nHello, hello\r\n'
    seed('archive_reader', 'catalogue.zip', real_zip([
        ('English.txt', b'Hello\r\nWhat%3F\r\nFr\xe8re Jacques\r\n', True),
        ('English/Hello.txt', lyric, True),
        ('English/What%3F.txt', b'what?', False),
        ('English/Fr\u00e8re Jacques.txt', b'Dormez-vous', True),
        ('Japanese.txt', b'Sakura\r\n', True),
        ('Japanese/Sakura.txt', utf16('さくら\r\nsakura\r\nさくら'), True),
    ]))
    seed('archive_reader', 'traversal-names.zip', real_zip([
        ('../../etc/passwd', b'root', True),
        ('/etc/shadow', b'x', False),
        ('C:\\Windows\\win.ini', b'x', False),
        ('English\\..\\..\\escape.txt', b'x', True),
        ('English/Hello.txt', b'one', False),
        ('english/HELLO.TXT', b'two', False),
    ]))
    text = b'Words of a lyric. ' * 40
    packed = deflate(text)
    crc = zlib.crc32(text)
    good = raw_zip('English/Hello.txt', packed, len(text), crc)
    seed('archive_reader', 'raw-entry.zip', good)
    seed('archive_reader', 'cut-short.zip', good[:len(good) // 2])
    seed('archive_reader', 'bad-crc.zip', raw_zip('English/Hello.txt', packed, len(text), crc ^ 1))
    seed('archive_reader', 'stored-size-lies.zip', raw_zip('English/Hello.txt', text, len(text) + 7, crc, method=0))
    # The compressed size of the directory, not the data, says how much to read.
    seed('archive_reader', 'compressed-size-4gib.zip', raw_zip('English/Hello.txt', packed, len(text), crc,
                                                               comp_size=0xFFFFFFFE))
    seed('archive_reader', 'zip64-compressed-size-1tib.zip', raw_zip('English/Hello.txt', packed, len(text), crc,
                                                                     zip64_comp_size=1 << 40))
    # Zip bombs: one above the entry cap, one that says it is small and inflates far past that.
    zeros = bytes(80 << 20)
    seed('archive_reader', 'bomb-above-cap.zip', raw_zip('English/Bomb.txt', deflate(zeros), len(zeros),
                                                         zlib.crc32(zeros)))
    zeros = bytes(8 << 20)
    seed('archive_reader', 'bomb-inflates-past-size.zip', raw_zip('English/Bomb.txt', deflate(zeros), 1000,
                                                                  zlib.crc32(zeros[:1000])))
    seed('archive_reader', 'not-an-archive.zip', b'PK\x03\x04 but nothing more')
    # A hundred records under names of their own that all point at one deflate stream that
    # inflates to just under 64 MiB: a 72 KB archive that once cost a minute to check.
    seed('archive_reader', 'overlapping-records.zip', overlapping_records(100, 64 * 1024 * 1024 - 4))
    # A small entry that declares 47 MB: once allocated in full before inflating.
    small = b'a short lyric ' * 6
    seed('archive_reader', 'declared-size-47mb.zip', raw_zip('English/Hello.txt', deflate(small), 47_000_000,
                                                             zlib.crc32(small)))
    seed('archive_reader', 'empty', b'')


# --- text readers --------------------------------------------------------------------

def texts():
    seed('title_list', 'crlf-escapes', b'hello\x00Hello\r\nWhat%3F\r\nWho%2FMe%3A 5%2A5\r\nlower %3f\r\n')
    seed('title_list', 'mixed-line-ends', b'\x00One\rTwo\nThree\r\n\r\nFive')
    seed('title_list', 'zero-inside', b'Two\r\nOne\x00Two\r\nTwo\r\nThree\x00Four\r\n')
    seed('title_list', 'code-page', b'fr\xc8re jacques\x00Fr\xe8re Jacques\r\n\xff\xfe\r\n100% Love\r\n')
    seed('title_list', 'empty', b'')

    song = utf16('Artist - Title.mp3:"C:\\Music\\"\r\nSong.mp3.mp3:"D:\\"\r\n')
    seed('table_text', 'song-list', b'\x10' + song)
    seed('table_text', 'song-list-mark-only', b'\x10\xff\xfe')
    seed('table_text', 'more-list', b'\x31' + 'Melodrix\t2016.8\t5\thttp://x.example.com/a|b\r\nOther\t1.0\n'
         .encode('latin-1'))
    seed('table_text', 'contributors', b'\x21' + utf16('Name\tLink\tNote\r\nさくら\t"a ""quoted""\tb"\t\r\n'))
    seed('table_text', 'quotes', b'\x10' + utf16('""""::"a:b""c"\r\n"""x":\r\n"unclosed:field\r\nlast'))
    seed('table_text', 'big-endian', b'\x14\xfe\xff' + 'a:b\r\nc:d\r\n'.encode('utf-16-be'))
    seed('table_text', 'odd-byte', b'\x10' + utf16('a:b') + b'x')
    seed('table_text', 'skip-lines', b'\x18header\r\nrow:one\r\n\r\nrow:two|three\r\n')

    # set files: the count of edits, the file, a NUL, then the edits' bytes
    gig = ('# Melodrix set list\nName\tFriday gig\nDelay\t5\nChord\tIndonesian\tBurung Kakatua\t0\t0\t3:40\n'
           'Chord\tEnglish\tAmazing Grace\t-3\t3\t\nLyric\tKlingon\tTab\\there\t0\t0\t1:02:30\n')
    seed('set_file', 'gig', b'\x05' + gig.encode() + b'\x00\x01\x00\x02\x07\x02\x02\x00\x05\x03\x01\x00\x09\x04\x30')
    seed('set_file', 'crlf', b'\x02' + gig.replace('\n', '\r\n').encode() + b'\x00\x00\x03\x00\x01\x01\x01\x00')
    seed('set_file', 'empty-set', b'\x03Name\tEmpty\n\x00\x00\x00\x00\x01\x02\x00\x00\x00\x03\x00\x00\x05')
    seed('set_file', 'bad-line', b'\x01Name\tX\nChord\tEnglish\tA\t12\t0\t\n\x00')
    seed('set_file', 'bad-escape', b'\x01Name\tX\\q\n\x00')
    seed('set_file', 'no-name', b'\x01Chord\tEnglish\tA\t0\t0\t\n\x00')

    seed('update_file', 'plain', b'\x00[10]\r\nVersion=2017.1\r\nDLink=http://www.zentaro.example.com/dl\r\n')
    seed('update_file', 'utf8-mark', b'\x00\xef\xbb\xbf[10]\nversion = 2016.8.1 \ndlink= https://x.example.com \n')
    seed('update_file', 'other-sections', b'\x00[9]\nVersion=9\n[ 10 ]\nVersion=2016.10\n[10]\nVersion=3000\n')
    seed('update_file', 'hostile-link', b'\x00[10]\nVersion=99999999999999999999.1\nDLink=javascript:alert(1)\n')
    seed('update_file', 'odd-values', b'\x01\x07[7\n[7]\nVersion=\n;Version=2020\nDLink=file:///etc/passwd\n')
    seed('update_file', 'not-ini', b'\x00<html><body>502 Bad Gateway</body></html>')

    template = '=' * 57 + '\r\nHello\r\n' + '=' * 57 + '\r\n\r\nHello, hello\r\n'
    seed('user_text', 'lyric-8bit', b'\x00' + template.encode('cp1252'))
    seed('user_text', 'lyric-utf16', b'\x00' + utf16(template.replace('Hello', 'さくら')))
    seed('user_text', 'typed-starts-ff-fe', b'\x01' + utf16('\u00ff\u00feHello\nworld', mark=False))
    seed('user_text', 'file-utf16-starts-ff-fe', b'\x00' + utf16('\u00ff\u00feHello\r\nworld'))
    seed('user_text', 'typed-ff-alone', b'\x01' + utf16('\u00ffes\nsecond\nthird', mark=False))
    seed('user_text', 'typed-lone-surrogate', b'\x01' + utf16('a\ud800b\r\rc', mark=False))
    seed('user_text', 'other-marks', b'\x00\xef\xbb\xbfhi\xfe\xff')
    seed('user_text', 'half-mark', b'\x00\xff')

    for name, title in [('escapes', 'What? Who/Me: 5*5'), ('escaped-already', 'What%3F and %3f'),
                        ('percent', '100% Love'), ('path', 'C:\\Music\\My.Song.mp3'), ('dots', '..'),
                        ('only-extension', '.txt'), ('nested-escape', '%%3F3F%3A%2A%2F'),
                        ('utf8', 'Frère Jacques – さくら')]:
        seed('entry_names', name, title.encode('utf-8'))

    # Request heads a follower's browser sends the band view, and some it never would.
    token = 'abcdefghijklmnopqrstuvwxyz012345'
    for name, head in [('page', f'GET /{token}/ HTTP/1.1\r\nHost: x\r\n\r\n'),
                       ('song', f'GET /{token}/song?v=1&n=0&shift=-3&spell=flats HTTP/1.1\r\n\r\n'),
                       ('live', f'GET /{token}/live HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n'),
                       ('traversal', f'GET /{token}/../../etc/passwd HTTP/1.1\r\n\r\n'),
                       ('wrong-token', 'GET /abcdefghijklmnopqrstuvwxyz01234X/ HTTP/1.1\r\n\r\n'),
                       ('song-repeated', f'GET /{token}/song?v=1&n=1&shift=24&spell=auto&v=2 HTTP/1.1\r\n\r\n')]:
        seed('share_request', name, head.encode())
    # And what a following program reads from a leader.
    seed('share_request', 'leader-state', '{"type":"state","seq":3,"set":2,"name":"Gig","songs":[{"title":"A",'
         '"chords":true}],"song":0,"line":4,"shift":-2}')
    # A number past any integer (once cast to one).
    seed('share_request', 'leader-huge-line', '{"type":"move","seq":3,"set":2,"song":0,"line":' + '4' * 95 + ',"shift":0}')
    seed('share_request', 'leader-song', '{"title":"A","chords":true,"lines":["G  C","Amazing grace"],'
         '"chordLines":[0],"key":{"root":7,"minor":false}}')


# --- the directory index, built from fields ------------------------------------------

def zip_entry(name, data=b'', flags=0, run=None):
    """An entry of the zip_index input: flags (1 deflated, 2 UTF-8 name, 4 Unicode path
    field, 8 ZIP64 fields, 16 data descriptor, 32 local padding), the name as bytes that
    pick letters of its alphabet, and data (or `run`: (byte, count, shift))."""
    out = bytes([flags]) + name + b'\x00'
    if run is None:
        return out + bytes([len(data)]) + data
    byte, count, shift = run
    return out + bytes([0xF0 + shift, byte]) + struct.pack('<I', count)[:3]


def zip_lie(op, entry, value):
    return bytes([op, entry]) + struct.pack('<I', value)


def zip_name(text):
    """Bytes that pick the characters of an ASCII name from the fuzzer's alphabet."""
    alphabet = 'aAbBcCdDeEsSkKzZ/\\._- 09?%'
    return bytes(alphabet.index(c) + 1 for c in text)


def zip_index():
    hello = zip_name('eEe/sasa.s')
    seed('zip_index', 'honest-mix', bytes([5]) + zip_entry(hello, b'stored words') +
         zip_entry(zip_name('eEe/zz.s'), b'deflated words ' * 8, flags=1) +
         zip_entry(bytes([31, 34, 41, 3]), b'utf-8 name', flags=1 | 2) +
         zip_entry(bytes([32, 42, 4]), b'unicode path field', flags=4 | 32) +
         zip_entry(zip_name('dD/kk'), b'zip64 with a descriptor ' * 4, flags=1 | 8 | 16) +
         zip_entry(zip_name('Ddd'), b'zip64 end', flags=8))
    seed('zip_index', 'zip64-end', bytes([0x21]) + zip_entry(hello, b'a', flags=8) + zip_entry(hello, b'b'))
    seed('zip_index', 'lies', bytes([2]) + zip_entry(hello, b'words ' * 20, flags=1) +
         zip_entry(zip_name('kK'), b'other', flags=16) + zip_lie(2, 0, 7) + zip_lie(11, 1, 0) + zip_lie(9, 0, 900) +
         zip_lie(6, 1, 0x0801))
    # 40 000 more records whose names differ from the first only in letter case, and as
    # many exactly alike: once a quadratic pass over one slot of the index (some 800
    # million steps each).
    seed('zip_index', 'case-equal-names', bytes([0]) + zip_entry(zip_name('eEeEeEeEe/sasasasa.s'), b'x') +
         zip_lie(12, 0, 40000))
    seed('zip_index', 'exact-duplicate-names', bytes([0]) + zip_entry(hello, b'x') +
         zip_lie(12, 0, 0x80000000 | 40000))
    # A hundred records under names of their own over one stream that inflates to 16 MiB:
    # each once inflated in full.
    seed('zip_index', 'overlapping-records', bytes([0]) + zip_entry(hello, flags=1, run=(0, 0x400000, 2)) +
         zip_lie(12, 0, 0x40000000 | 99))
    # A small entry that declares 47 MB, once allocated before inflating.
    seed('zip_index', 'declared-size-47mb', bytes([0]) + zip_entry(hello, b'a short lyric ' * 6, flags=1) +
         zip_lie(3, 0, 47_000_000))


# --- folding, matching and marking ----------------------------------------------------

def text_match():
    # Phrase, A to Z: "la la" in "la la la" is found twice, overlapping; both are marked.
    seed('text_match', 'overlapping-phrase', bytes([1, 0, 5]) + b'\x00' + b'la la la')
    # "ss" in "ss ßßss" (escaped code units): "ßß" folds to "ssss", found three times.
    seed('text_match', 'overlapping-accents', bytes([3, 0, 2]) + b'\x00' + b'ss \xff\xdf\x00\xff\xdf\x00ss')
    # One accented letter among many plain ones: folding once kept room for eighteen
    # characters a character.
    seed('text_match', 'accent-in-plain-text', bytes([2, 3, 7]) + b'\x00' + b'\x80' + b'a' * 20000)
    seed('text_match', 'lyric', bytes([2, 10, 12]) + b'frere\x00' +
         b'Fr\x82re Jacques, dormez-vous? \xff\x01\x03 \xa0\xa1 \x9a\x9b\x9c ' * 30)
    seed('text_match', 'words', bytes([0, 0, 9]) + b'\x00' + b'I LOVE you  so, \x00 and more')


# --- the chord transposer ---------------------------------------------------------------

def chord_transpose():
    def chord(i):
        return bytes([i])
    blank, nbsp, formfeed, tab, newline, crlf = 0x40, 0x45, 0x46, 0x44, 0xF0, 0xF1
    # "C  <no-break space>D  E": a longer C ate the no-break space and gave a blank back.
    seed('chord_transpose', 'no-break-space-gap', bytes([129, 0]) + chord(0) + bytes([blank, blank, nbsp]) +
         chord(3) + bytes([blank, blank]) + chord(5) + bytes([newline]))
    seed('chord_transpose', 'spacing-of-every-kind', bytes([131, 1]) + chord(14) + bytes([blank, blank, formfeed]) +
         chord(18) + bytes([blank, blank, tab]) + chord(7) + bytes([blank, blank, blank]) + chord(27) +
         bytes([crlf, 0x80 + 43, blank, 0x80 + 44, newline]))
    seed('chord_transpose', 'labels-and-marks', bytes([125, 0]) + bytes([0x80 + 13, blank]) + chord(0) +
         bytes([blank, 0x80 + 0, blank]) + chord(29) + bytes([blank, 0x80 + 4, newline, 0x80 + 40, blank]) +
         chord(11))
    # annotations beside the chords: "C#m...  D.  B/D#E  x  (Riff)  E"
    seed('chord_transpose', 'annotated', bytes([130, 1]) + chord(35) + bytes([blank, blank, blank]) + chord(36) +
         bytes([blank, blank, blank]) + chord(37) + bytes([blank, blank, blank, 0x80 + 16, blank, blank, blank,
         0x80 + 17, blank, blank, blank]) + chord(5) + bytes([newline]))


# --- the catalogue tool --------------------------------------------------------------

def tree(*files):
    out = b''
    for path, content in files:
        if isinstance(path, str):
            path = path.encode('utf-8')
        out += path + b'\x00' + struct.pack('<H', len(content)) + content
    return out


def pack():
    seed('pack', 'catalogue', tree(('English/Hello.txt', 'Hello, hello\n'.encode()),
                                   ('English/What%3F.txt', b'what?'),
                                   ('English/Fr\u00e8re Jacques.txt', 'Dormez-vous, frère\n'.encode()),
                                   ('Japanese/Sakura.txt', utf16('さくら\r\nsakura')),
                                   ('Korean/Arirang.txt', '아리랑'.encode())))
    seed('pack', 'empty-source', b'')
    seed('pack', 'only-empty-folders', tree(('English', b''), ('Korean', b'')))
    seed('pack', 'control-character-name', tree(('English/Bell\x07 Song.txt', b'ring'),
                                                ('English/Tab\there.txt', b'tab')))
    seed('pack', 'line-break-in-name', tree(('English/One\nTwo.txt', b'x'), ('English/Three\rFour.txt', b'y')))
    seed('pack', 'raw-question-mark', tree(('English/What? Now.txt', b'now'), ('English/A*B: C.txt', b'c')))
    seed('pack', 'truncated-utf8', tree(('English/Cut.txt', b'abc\xc3')))
    seed('pack', 'backslash-folder', tree(('Eng\\lish/Hello.txt', b'hello')))
    seed('pack', 'case-duplicates', tree(('English/Hello.txt', b'a'), ('English/hello.txt', b'b'),
                                         ('English/Bye.TXT', b'c'), ('English/Bye.txt', b'd')))
    seed('pack', 'case-duplicate-folders', tree(('English/Hello.txt', b'a'), ('english/Bye.txt', b'b')))
    seed('pack', 'escaped-and-raw', tree(('English/What%3F.txt', b'a'), ('English/What?.txt', b'b')))
    seed('pack', 'starts-ff-fe', tree(('English/Mark.txt', '\u00ff\u00fe and more'.encode()),
                                      ('English/Y.txt', '\u00ffes'.encode())))
    seed('pack', 'title-outside-code-page', tree(('English/さくら.txt', b'x')))
    seed('pack', 'names-starting-with-colon', tree(('English/:Intro.txt', b'intro'), (':Odd/B.txt', b'b')))


# --- song files of other programs, and backups -------------------------------------------

DATA = os.path.join(HERE, '..', 'data', 'formats')


def data_file(name):
    with open(os.path.join(DATA, name), 'rb') as f:
        return f.read()


def formats():
    # chord_pro: the first byte picks reading a file (even) or writing a shown sheet (odd).
    seed('chord_pro', 'scarborough-fair', b'\x00' + data_file('Scarborough Fair.cho'))
    seed('chord_pro', 'directives', b'\x00' + '{t: Title}\n{st: Sub}\n{artist: A}\n{key: G}\n{capo: 2}\n'
         '{tempo: 90}\n# hidden\n{soc: Chorus 1}\n[G]la [C]la\n{eoc}\n{chorus}\n{chorus}\n{np}\n{sot}\n[G] e|--\n'
         '{eot}\n{define Ab: base-fret 4 frets 1 3 3 2 1 1}\n{x_unknown}\n{ci: italic}\n{cb: box}\n'.encode())
    seed('chord_pro', 'escapes-and-brackets', b'\x00' + b'\\u005B[C]\\u005D \\u0023 [ open [] [C\n\\uZZZZ\\u00')
    seed('chord_pro', 'utf16', b'\x00' + utf16('{title: \u3055\u304f\u3089}\r\n[Am]\u3055\u304f\u3089\r\n'))
    seed('chord_pro', 'chords-too-close', b'\x00' + b'[Cmaj7][G][Am7(b5)/Eb]x[F#m7]\t[B]y\n')
    seed('chord_pro', 'many-chords', b'\x00' + b'[C]' * 600 + b'\n')
    seed('chord_pro', 'chorus-bomb', b'\x00' + b'{soc}\n' + b'a' * 9000 + b'\n{eoc}\n' + b'{chorus}\n' * 600)
    seed('chord_pro', 'field-directives', b'\x00' + ('{title: %{artist} - Air}\n{artist: Bach}\n{t: %{artist} Air}\n'
         '{composer: Bach}\n{lyricist: L}\n{meta: arranger A}\n{meta: mood calm}\n{key: D}\n{transpose: 2}\n'
         '{c: %{key|key %{}|none} %{mood=calm|soft|loud} %{album.-1} %{instrument} \\%{x\\}}\n'
         '{start_of_verse: Verse 1}\n[D]a [G]b [*Coda]c\n{end_of_verse}\n{sov label="V2"}\n[^]c [^]d [^]e [^]f\n{eov}\n'
         '{transpose: -10f}\n{soc: Chorus 1}\n[C]hey\n{eoc}\n{transpose}\n{chorus: Again}\n{start_of_bridge}\nbr\n'
         '{end_of_bridge}\n{c-guitar: G}\n{c-piano: P}\n{c-guitar!: N}\n{start_of_chorus-!guitar}\n[C]no\n'
         '{end_of_chorus}\n{start_of_grid: 1+4x2+1 Intro}\nA || Am . | C~G . || x2\n{end_of_grid}\n'
         '{start_of_abc}\nX:1\n[CEG]2\n{end_of_abc}\n{start_of_ly}\nc\n{end_of_ly}\n{start_of_svg}\n<svg/>\n'
         '{end_of_svg}\n{start_of_textblock align=right}\nwords\n{end_of_textblock}\n{new_song}\n{title: Two}\n'
         '[E]lo\n{ns}\n\n{ns}\n').encode())
    seed('chord_pro', 'substitution-nest', b'\x00' + ('{artist: ' + 'a' * 900 + '}\n{c: ' + '%{artist|' * 40
         + '%{}' + '}' * 40 + '}\n{title: ' + '%{artist}' * 100 + '}\n').encode())
    # both branches of every substitution nested as deep as they may go, on many lines
    def branches(n):
        return 'x' if n == 0 else '%{artist|' + branches(n - 1) + '|' + branches(n - 1) + '}'
    seed('chord_pro', 'substitution-branches', b'\x00' + ('{artist: a}\n' + ('{c: ' + branches(9) + '}\n') * 4)
         .encode())
    seed('chord_pro', 'chorus-inside-chorus', b'\x00' + ('{soc}\n[C]a\n{chorus}\n{eoc}\n{chorus}\n{soc}\n{chorus}\n'
         '{eoc}\n' + '{chorus}\n' * 50).encode())
    # short lines that fill in a long item, kept for the header; a chorus of lines that show
    # nothing, read again and again; a long item tested many times on a line; a stack of
    # transpositions over many chords; many songs in one file
    item = '{meta a ' + 'x' * 4999 + '}\n'
    seed('chord_pro', 'substitution-doubles', b'\x00' + (item + '{meta x %{a.1}%{a.1}}\n' * 2000).encode())
    seed('chord_pro', 'silent-chorus', b'\x00' + ('{soc}\n' + '{x}\n' * 3000 + '{eoc}\n' + '{chorus}\n' * 3000).encode())
    seed('chord_pro', 'long-item-tested', b'\x00' + (item + '{meta x %{a.1}%{a.1}}\n' * 300
         + '{c %{x|}%{x|}%{x|}%{x|}%{x|}%{x|}%{x|}%{x|}}\n' * 2000).encode())
    seed('chord_pro', 'transpose-stack', b'\x00' + ('{transpose: 1}\n' * 10000 + '[C][D][E][F][G][A][B][C][D][E]\n'
         * 10000).encode())
    seed('chord_pro', 'many-songs', b'\x00' + ('{title: T}\n' + 'la\n{ns}\n' * 50000).encode())
    seed('chord_pro', 'binary', b'\x00' + b'\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR')
    sheet = '\n'.join(['Key: G', '', '      G            G7        C        G', 'Amazing grace! How sweet the sound',
                       'Intro: C | G x2 N.C.', '(Am)  |C  G|  [D]', '  # [Chorus] {x} \\u0041', '\tG\tD', ' Em',
                       'C   ', 'words   ', ''])
    seed('chord_pro', 'shown-sheet', b'\x01' + sheet.encode())

    for name in ['Amazing Grace.xml', 'Oh Susanna chords.xml', 'Old Hundredth.xml']:
        seed('open_lyrics', name.replace(' ', '-').lower(), data_file(name))
    ns = '<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9">'
    seed('open_lyrics', 'entity-bomb', ('<?xml version="1.0"?><!DOCTYPE song [<!ENTITY a "aaaaaaaaaa">'
         + ''.join('<!ENTITY %s "%s">' % (chr(98 + i), ('&%s;' % chr(97 + i)) * 10) for i in range(8))
         + ']>' + ns + '<lyrics><verse name="v1"><lines>&i;</lines></verse></lyrics></song>').encode())
    seed('open_lyrics', 'external-entity', ('<?xml version="1.0"?><!DOCTYPE song [<!ENTITY x SYSTEM '
         '"file:///etc/passwd">]>' + ns + '<lyrics><verse name="v1"><lines>&x;</lines></verse></lyrics></song>')
         .encode())
    seed('open_lyrics', 'nested-chords', (ns + '<properties><titles><title>T</title></titles><verseOrder>v1 c v1'
         '</verseOrder></properties><lyrics><verse name="v1"><lines repeat="3"><chord root="A"><chord root="G">'
         '<chord root="D" structure="sus2" bass="C#">Al</chord></chord></chord>le<br/><br/><beat/></lines>'
         '</verse><verse name="c"><lines><tag name="b">x<comment>c</comment></tag></lines></verse></lyrics>'
         '</song>').encode())
    seed('open_lyrics', 'order-bomb', (ns + '<properties><titles><title>T</title></titles><verseOrder>'
         + 'v ' * 20000 + '</verseOrder></properties><lyrics><verse name="v"><lines>'
         + 'a<br/>' * 200 + '</lines></verse></lyrics></song>').encode())
    # elements nested far deeper than any call stack reaches, in the lyric and in the titles
    deep = lambda text: '<i>' * 100000 + text + '</i>' * 100000
    seed('open_lyrics', 'deep-lines', (ns + '<lyrics><verse name="v1"><lines>' + deep('la') + '</lines></verse>'
         '</lyrics></song>').encode())
    seed('open_lyrics', 'deep-title', (ns + '<properties><titles><title>' + deep('T') + '</title></titles>'
         '</properties><lyrics><verse name="v1"><lines>la</lines></verse></lyrics></song>').encode())
    # one long verse named a thousand times: a 201 KB file that would read as 200 M characters
    seed('open_lyrics', 'long-verse-order', (ns + '<properties><verseOrder>' + 'v1 ' * 1000 + '</verseOrder>'
         '</properties><lyrics><verse name="v1"><lines>' + 'a' * 200000 + '</lines></verse></lyrics></song>')
         .encode())
    seed('open_lyrics', 'bad-utf8', ('<?xml version="1.0" encoding="UTF-8"?>' + ns).encode() + b'\xc3\x28</song>')
    seed('open_lyrics', 'utf16', '\ufeff<?xml version="1.0" encoding="UTF-16"?>'.encode('utf-16-le')
         + (ns + '<lyrics><verse name="v1"><lines>\u3055\u304f\u3089</lines></verse></lyrics></song>')
         .encode('utf-16-le'))

    seed('open_song', 'home-on-the-range', data_file('Home on the Range'))
    seed('open_song', 'sections', ('<song><title>T</title><presentation>V2  C\n V1 X</presentation><lyrics>'
         '.C  G\n1 one|two_\n2 deux||\n; note\n---\n[C]\n.Am\n plain\nno blank\n[]\n[unclosed\n</lyrics></song>')
         .encode())
    seed('open_song', 'deep-fields', ('<song><title>' + deep('T') + '</title><lyrics>' + deep('[V]\n la')
         + '</lyrics></song>').encode())
    seed('open_song', 'long-section-presentation', ('<song><title>T</title><presentation>' + 'V1 ' * 1000
         + '</presentation><lyrics>[V1]\n ' + 'a' * 200000 + '</lyrics></song>').encode())
    seed('open_song', 'holds-and-marks', ('<song><title>T</title><presentation>V1 V2 T</presentation><lyrics>'
         '[V1-2]\n. D       D7\n1A_mazing grace!|how sweet\n2Through||many\n[T1]\n tag\n .x\n|\n</lyrics></song>')
         .encode())
    seed('open_song', 'no-lyrics', b'<song><title>Only a title</title></song>')

    import base64
    chords = base64.b64encode(b'0,1,D\r10,1,D7\r15.5,2,B=m7\r3,2,Gm/B<\r9999,1,E\r1,99999,A\r-1,1,x\r').decode()
    seed('song_beamer', 'chords', ('#LangCount=1\r\n#Title=Amazing grace\r\n#Author=John Newton / Ignaz\r\n'
         '#Melody=Trad.\r\n#Chords=' + chords + '\r\n#VerseOrder=Verse 1,Refrain,Verse 1\r\n---\r\nVerse 1\r\n'
         'Amazing grace how sweet\r\n--\r\nThat saved a wretch\r\n---\r\nRefrain\r\n##second language\r\n'
         '      ---\r\nno name\r\n').encode('cp1252'))
    seed('song_beamer', 'order-repeats', ('#Title=T\n#VerseOrder=' + 'Verse 1,' * 1000 + '\n---\nVerse 1\n'
         + 'a' * 200000 + '\n').encode())
    seed('song_beamer', 'bad-chords', b'#Title=T\n#Chords=!!!not base64\xff\n---\nla\n')
    # one place named by every chord of a long list
    seed('song_beamer', 'chords-in-one-place', '#Title=T\n#Chords=' + base64.b64encode(b'5,0,Am7\r' * 80000).decode()
         + '\n---\nline one\n')
    # thousands of names: titles, authors, verses, languages and orders, each once looked up
    # by a walk through all that came before it
    seed('open_lyrics', 'many-names', ns.replace('0.9', '0.8') + '<properties><titles>'
         + ''.join('<title>t%d</title>' % i for i in range(5000)) + '</titles><authors>'
         + ''.join('<author>a%d</author>' % i for i in range(5000)) + '</authors></properties><lyrics>'
         + ''.join('<verse name="v%d"><lines>a</lines></verse>' % i for i in range(4000))
         + ''.join('<verse name="v" lang="l%d"><lines>a</lines></verse>' % i for i in range(4000)) + '</lyrics></song>')
    seed('open_song', 'many-authors', '<song><title>T</title><author>' + ', '.join('a%d' % i for i in range(40000))
         + '</author><lyrics>[V1]\n la\n</lyrics></song>')
    seed('song_beamer', 'many-names', '#Title=T\n#Author=' + ','.join('a%d' % i for i in range(20000)) + '\n#Melody='
         + ','.join('m%d' % i for i in range(20000)) + '\n#VerseOrder=' + 'Verse 9,' * 20000 + '\n'
         + ''.join('---\nVerse %d\nla\n' % (i % 5 + 100) for i in range(8000)))

    seed('xml_formats', 'easyslides-sequence', ('<?xml version="1.0" encoding="utf-8"?><EasiSlides><Item><Title1>A</Title1>'
         '<Title2 /><Contents>[1]\none\n[chorus]\nrefrain\n[chorus 2]\nx\n</Contents><Sequence>1,c,t,q,9</Sequence>'
         '<Writer>W</Writer><Capo>-1</Capo><SongNumber>12</SongNumber></Item></EasiSlides>').encode())
    seed('xml_formats', 'easyslides-sequence-repeats', ('<EasiSlides><Item><Title1>T</Title1><Contents>[1]\n' + 'a' * 200000
         + '</Contents><Sequence>' + '1,' * 1000 + '</Sequence></Item></EasiSlides>').encode())
    seed('xml_formats', 'easyslides-two-items', b'<EasiSlides><Item><Title1>A</Title1></Item><Item/></EasiSlides>')

    seed('xml_formats', 'powerpraise-translations', ('<?xml version="1.0" encoding="ISO-8859-1"?><ppl version="3.0"><general>'
         '<title>N\xe4her</title></general><songtext><part caption="Strophe 1"><slide><line>one</line><line>two</line>'
         '<translation>eins</translation><translation>zwei</translation></slide></part><part caption="Refrain"><slide>'
         '<line>r</line><translation>x</translation><translation>y</translation></slide></part></songtext><order>'
         '<item>Strophe 1</item><item>Refrain</item><item>Missing</item></order><information><copyright><text>'
         '<line>c</line></text></copyright></information></ppl>').encode('latin-1'))
    seed('xml_formats', 'powerpraise-order-repeats', ('<ppl><songtext><part caption="a"><slide><line>' + 'a' * 200000
         + '</line></slide></part></songtext><order>' + '<item>a</item>' * 1000 + '</order></ppl>').encode())

    seed('xml_formats', 'datasoul-chords', ('<?xml version="1.0" encoding="ISO-8859-1"?><Song><Title>A</Title><Text>one\n===\ntwo'
         '</Text><SongAuthor>J, K</SongAuthor><ChordsComplete> D      G\nAmazing grace\n==\n===\n  A7\nme</ChordsComplete>'
         '<Copyright>PD</Copyright></Song>').encode('latin-1'))

    seed('csv_songs', 'worship-assistant', ('\ufeff"SongNr","TITLE","AUTHOR","ROADMAP","LYRICS2","LYRICS"\r\n'
         '"1","Free","Jones, L.","1,C,1,9","[1]\nfree\n[C]\n""power""\n","NULL"\r\n"2","","","","NULL",".G\n la\n\n b"\r\n')
         .encode('utf-8'))
    seed('csv_songs', 'zion-worx', b'"1","Crown","","Crown him\n\nCrown Him the Lord","M. Bridges","PD",,\n'
         b'"2","T",,"\xe8 latin",,\n')
    seed('csv_songs', 'roadmap-repeats', ('"TITLE","ROADMAP","LYRICS2"\n"T","' + '1,' * 1000 + '","[1]\n'
         + 'a' * 200000 + '"\n').encode())
    seed('csv_songs', 'open-quote', b'"1","T",,"never closed\n')

    seed('xml_formats', 'presentation-manager-unicode', b'\xff\xfe' + ('<?xml version="1.0" encoding="UNICODE"?>\r\n<song '
         'xmlns="creativelifestyles/song"><attributes><Title>A</Title><author>J, K</author><ccli_number>1</ccli_number>'
         '</attributes><verses><verse id="Verse 1">\r\none\r\n</verse><verse id="Chorus">\r\nx\r\n</verse>')
         .encode('utf-16-le'))
    seed('xml_formats', 'presentation-manager-utf8', ('<?xml version="1.0" encoding="UTF-8"?><song xmlns="creativelifestyles/song">'
         '<attributes><Title>B</Title></attributes><verses><verse id="Verse 1">two</verse></verses></song>').encode())

    backup_lyric = b'=' * 57 + b'\r\nHello\r\n' + b'=' * 57 + b'\r\n\r\nla\r\n'
    seed('song_backup', 'backup.zip', real_zip([
        ('MyLyric/English/Hello.txt', backup_lyric, True),
        ('MyChord/English/Sheet.cho', b'{title: Sheet}\n[C]la\n', True),
        ('MySong/English.dat', utf16('a.mp3:"/music/"\r\n'), True),
        ('Contents.lst', b'MyLyric/English/Hello.txt\r\nMyChord/English/Sheet.cho\r\nMySong/English.dat\r\n', False),
    ]))
    seed('song_backup', 'slip-names.zip', real_zip([
        ('../../escaped.txt', b'x', False),
        ('MyLyric/English/../../../up.txt', b'x', False),
        ('MyLyric\\English\\..\\..\\win.txt', b'x', False),
        ('/etc/abs.txt', b'x', False),
        ('C:/drive.txt', b'x', False),
        ('MyLyric/English/.', b'x', False),
        ('MyLyric/Klingon/x.txt', b'x', False),
        ('mylyric/ENGLISH/case.txt', backup_lyric, True),
        ('MyChord/Korean/x.cho', b'x', False),
        ('MySong/English.dat/x', b'x', False),
    ]))
    seed('song_backup', 'junk-entries.zip', real_zip([
        ('MyLyric/English/Junk.txt', b'\x00\x01\x02' * 100, True),
        ('MyChord/English/Many.cho', b'[C]' * 700, True),
    ]))


def other_songs():
    """Song files of the field's other programs; the first byte names the file (see
    other_songs.cpp: 0 .txt, 1 .usr, 2 .pro4, 3 .xml, 4 .pro5, 5 .pro6, 6 .json, 7 .sbsong,
    8 no extension, 9 .wsg, 10 .ptf)."""
    import base64
    def named(index, text):
        return bytes([index]) + (text.encode('utf-8') if isinstance(text, str) else text)

    seed('other_songs', 'songselect-text', named(0, 'Song\n\nVerse 1\nLine one\nLine two\n\nChorus\nSing\n\n'
                                              'Ann | Bob\nCCLI Song # 123\n\u00a9 2020 Someone\nCCLI License # 1\n'))
    seed('other_songs', 'songselect-usr', named(1, '[File]\nType=SongSelect Import File\n[S A123]\nTitle=T\n'
                                            'Author=A | B\nFields=Verse 1/tChorus\nWords=a/nb/tc/nd/t\n'))
    import base64
    seed('other_songs', 'songpro-rtf', named(0, '#T\nTitle\n#A\nWords: Ann\n#1\n{\\rtf1{\\fonttbl{\\f0 Arial;}}'
                                         '\\f0 One\\par Tw\\\'f6\\u8217?o{\\*\\hidden x}\\par }\n#2\n'
                                         + '{' * 5000 + 'deep' + '}' * 10 + '\n'))
    seed('other_songs', 'lyrix', named(0, '\n----------\nA01\nTITLE\n----------\n\n1. ONE\nTWO\n\n'
                                    'CCLI no.: 1\nWords/Music: Ann, Bob\nPublic Domain\n'))
    seed('other_songs', 'singing-the-faith', named(0, '\n1   First line\n    second\n\n        Chorus line\n\n'
                                                'Ann (1900)\n\nA note\n'))
    rtf = base64.b64encode(b'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\\f0 Line one'
                           b'\\par Line two}').decode()
    seed('other_songs', 'propresenter6', named(5, '<RVPresentationDocument CCLISongTitle="T" CCLIArtistCredits="Ann">'
                                           '<array><RVSlideGrouping><array><RVDisplaySlide><array><RVTextElement>'
                                           '<NSString rvXMLIvarName="RTFData">' + rtf + '</NSString></RVTextElement>'
                                           '</array></RVDisplaySlide></array></RVSlideGrouping></array>'
                                           '</RVPresentationDocument>'))
    seed('other_songs', 'propresenter4', named(2, '<RVPresentationDocument CCLISongTitle="T" artist="Ann"><slides>'
                                           '<RVDisplaySlide><displayElements><RVTextElement RTFData="' + rtf + '"/>'
                                           '</displayElements></RVDisplaySlide></slides></RVPresentationDocument>'))
    seed('other_songs', 'videopsalm', named(6, '\ufeff{Abbreviation:"B",Songs:[{ID:1,Author:"Ann",Composer:"Bob",'
                                        'Verses:[{Text:"a \\"quoted\\"\nb"},{ID:2,Text:"c"}],Text:"Title"},'
                                        '{Text:"Second"}]}'))
    seed('other_songs', 'videopsalm-unclosed', named(6, '{Songs:[{Verses:[{Text:"a' + '[' * 3000))
    def block(key, data):
        return struct.pack('<II', key, len(data)) + data

    def text(value, long=False):
        data = value.encode('cp1252')
        return (b'\x0c' + struct.pack('<I', len(data)) if long else b'\x06' + bytes([len(data)])) + data

    def wow_text(value):
        data = value.encode('cp1252')
        return (bytes([len(data)]) if len(data) < 255 else b'\xff' + struct.pack('<H', len(data))) + data

    def wow(version, blocks):
        out = b'WoW File\nSong Words\n' + struct.pack('<IIIIIIIII', 2, version, 2, 2, 6, 0, 5, 0, 1)
        out += struct.pack('<I', len(blocks))
        for index, (kind, lines) in enumerate(blocks):
            out += b'\xff\xff\x02\x00\x10\x00CSongDoc::CBlock' if index == 0 else b'\x01\x80'
            out += struct.pack('<I', len(lines))
            for line in lines:
                out += wow_text(line) + (b'\x00' if version else b'')
            out += struct.pack('<I', kind)
        return out + wow_text('Words: Ann. Music: Bob') + wow_text('Public Domain')

    seed('other_songs', 'words-of-worship', named(9, wow(1, [(0, ['One', 'Two']), (1, ['Sing ' * 60]), (2, ['Br'])])))
    seed('other_songs', 'words-of-worship-2.0', named(9, wow(0, [(0, ['One', 'Two'])])))
    seed('other_songs', 'words-of-worship-many-lines', named(9, wow(1, [(0, ['x'])])[:-40]
                                                             + b'\xff\xff\xff\x7f'))
    seed('other_songs', 'sundayplus', named(10, '[#FILE_TYPE: "Song", #title: "T", #Author: "Ann", #Cell1: [#rtf: '
                                        '"{\\rtf1{\\fonttbl{\\f0 A;}}\\f0 It\\^92s one\\par two\\par}", #Hotkey: "1"], '
                                        '#Cell2: [#rtf: "{\\rtf1 unclosed'))
    seed('other_songs', 'songshowplus-cut-short', named(7, b'\x01\x00\x00\x00\x0cAmazing'))
    seed('other_songs', 'songshowplus', named(7, block(1, text('Title')) + block(2, text('Newton, John / Ann'))
                                          + block(12, b'\x02\x01' + text('One\r\nTwo')) + block(20, b'\x02\x01' + text('Sing'))
                                          + block(37, text('Verse 2') + text('La ' * 100, long=True))
                                          + block(12, b'\x02\x02' + b'\x06\xff' + b'short')))


if __name__ == '__main__':
    archives()
    texts()
    pack()
    formats()
    zip_index()
    text_match()
    chord_transpose()
    other_songs()
    sys.exit(0)
