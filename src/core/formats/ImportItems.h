#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace melodrix {

// What an import brings into the user's folders, and where (see SongImport.h).

// Where the user's songs live, and the languages each folder knows.
struct SongFolders {
    QString lyrics; // MyLyric
    QString chords; // MyChord
    QString songLists; // MySong
    QStringList lyricLanguages; // also the song list languages
    QStringList chordLanguages;
};

enum class SongKind {
    Lyric,
    ChordSheet,
    SongList,
};

// Where songs read from files go.
enum class KindChoice {
    AsFound, // lyric-only songs as lyrics, songs with chords as chord sheets
    AllLyrics,
    AllChordSheets,
};

struct ImportItem {
    QString source; // how the user knows it: a file's path, or "archive: entry"
    QString title; // the title it will be listed by; a song list's language
    QString language; // the language folder it goes to
    SongKind found = SongKind::Lyric; // what it is by its content
    SongKind kind = SongKind::Lyric; // where it goes
    bool fromBackup = false;
    ImportedSong song; // a song read from a file (not from a backup)
    // A backup's entry: written as it is, under `fileName`.
    QByteArray bytes;
    QString fileName;
};

struct ImportProblem {
    QString source;
    QString reason;
};

} // namespace melodrix
