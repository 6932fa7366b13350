#pragma once

#include "core/catalogue/Language.h"
#include "core/formats/ImportedSong.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace melodrix {

// What an import brings into the user's folders, and where (see SongImport.h).

// Where the user's songs live, and the languages each folder knows.
struct SongFolders {
    QString lyrics; // MyLyric
    QString chords; // MyChord
    QString songLists; // MySong
    QList<Language> lyricLanguages; // also the song list languages
    QList<Language> chordLanguages;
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
    QString title; // the title as the user reads it; a song list's language
    // The title as file names hold it (with the escapes of entry names), which the lists
    // and the question for a title that exists compare.
    QString listedName;
    Language language; // the language folder it goes to
    SongKind found = SongKind::Lyric; // what it is by its content
    SongKind kind = SongKind::Lyric; // where it goes
    SongFormat format = SongFormat::PlainText; // of a song read from a file
    bool fromBackup = false;
    QString path; // the file it is read from: the song file, or the backup archive
    int songInFile = 0; // which song of the file, for a file of several (from 0)
    QString entry; // the backup's entry it is read from
    QString fileName; // a backup's entry: the file's name in its folder
    // What was read, while the import holds little; let go after reading when it holds
    // much, and read again when it is written.
    bool held = false;
    ImportedSong song; // a song read from a file
    QByteArray bytes; // a backup's entry, written as it is
};

struct ImportProblem {
    QString source;
    QString reason;
};

} // namespace melodrix
