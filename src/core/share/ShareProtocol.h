#pragma once

#include "core/chords/ChordSheet.h"
#include "core/sets/SetList.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace melodrix {

// What the band view shows its followers, and how they ask for it.
//
// The address of a share is http://<host>:<port>/<token>/ : the page, its script and style
// sheet and the songs' texts lie under the token, and so does the live channel, a
// WebSocket at /<token>/live. A request for anything else, or with another token, is
// refused. Followers only read: every request is a GET, and nothing a follower sends on
// the live channel is read beyond its size.

// A token made anew for each share: 192 bits from the system's random source, written in
// base64url without padding (32 characters), so it stands in a path as it is.
QByteArray makeShareToken();
// Compares in time that depends only on the length of `given`, never on where the two first
// differ, so that a follower cannot find the token a character at a time.
bool sameToken(QByteArrayView given, QByteArrayView token);

// One song of the shared set: what the performance view shows (its text as it came, the
// way the set wants it) and how it moves.
struct ShareSong {
    SetEntry entry;
    QString text; // as it came, lines ending with "\n"; for a missing song, what the view says instead
    SheetMover mover;
    bool missing = false;
};

struct ShareSet {
    QString name;
    QList<ShareSong> songs;
};

// Where the leader is: the song, the line at the top of the leader's view (0 is the song's
// first line) and the leader's shift of that song.
struct SharePosition {
    int song = 0;
    int line = 0;
    int shift = 0;

    bool operator==(const SharePosition&) const = default;
};

// The live messages, JSON objects of one line. The whole state goes to a follower when
// it connects and whenever the set changes:
//   {"type":"state","seq":7,"set":3,"name":"Gig","songs":[{"title":"…","chords":true,"shift":0}, …],
//    "song":1,"line":12,"shift":-2}
// and each move of the leader after that:
//   {"type":"move","seq":8,"set":3,"song":1,"line":24,"shift":-2}
// `seq` grows by one with every message; `set` names the version of the set, so that a
// follower asks for the songs' texts again when it changes.
QByteArray stateMessage(const ShareSet& set, int setVersion, const SharePosition& at, qint64 seq);
QByteArray moveMessage(int setVersion, const SharePosition& at, qint64 seq);

// A song's text moved by `semitones` with `spelling`, as the performance view would show
// it moved, with which lines hold chords and the key it is in then:
//   {"title":"…","chords":true,"lines":["  G     C","Amazing grace", …],"chordLines":[0],
//    "key":{"root":7,"minor":false}}
// A lyric sheet's lines are never chord lines. Nothing when there is no such song.
std::optional<QByteArray> songMessage(const ShareSet& set, int index, int semitones, ChordSpelling spelling);

// A request a follower makes, as its head (request line and header lines, up to and
// including the empty line) reads.
struct ShareRequest {
    enum class What {
        Refused, // malformed, not a GET, another token or no such thing
        Page, // a file of the page: `file` names it
        Song, // a song's text: `song`, `shift`, `spelling`, `setVersion`
        Live, // the WebSocket
    };
    What what = What::Refused;
    QString file;
    int song = -1;
    int setVersion = -1;
    int shift = 0;
    ChordSpelling spelling = ChordSpelling::Auto;
};

// The longest head read; a longer one is refused unread.
constexpr qsizetype maxRequestHead = 8 * 1024;

// The head's bytes up to and including the blank line that ends it, or empty while it has
// not ended.
qsizetype requestHeadLength(QByteArrayView bytes);
// Reads a request head against the share's token. Only the request line and, for the live
// channel, the Upgrade header are looked at.
ShareRequest readShareRequest(QByteArrayView head, QByteArrayView token);

// The page's files and their types, as the server sends them.
struct PageFile {
    QString resource; // in the program's resources
    QByteArray type;
};
std::optional<PageFile> pageFile(const QString& name);

} // namespace melodrix
