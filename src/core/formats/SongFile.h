#pragma once

#include <QByteArrayView>
#include <QString>

namespace melodrix {

// Song files from other programs, read into the forms the program keeps.

enum class SongFormat {
    PlainText, // a lyric or a chord sheet as text, as the program's own files are
    ChordPro,
    OpenLyrics, // the XML lyric format of the free worship and song-projection programs
    OpenSong, // the song files of the OpenSong projection program (XML, often without extension)
};

QString formatName(SongFormat format);

// A song read from a file.
struct ImportedSong {
    SongFormat format = SongFormat::PlainText;
    QString title;
    bool hasChords = false;
    // The song as a text sheet: the program's header (a line of equals signs, the title,
    // another), then the song with its chords, if it has any, on lines above their words.
    QString text;
    // ChordPro source, for a song that is best kept as ChordPro (a ChordPro file, or an
    // OpenLyrics song with chords); empty otherwise.
    QString chordPro;
};

// What kind of song file `bytes` hold, judged by the file's name and, for XML or a name
// without extension, by the document's root element. Nothing for other files.
std::optional<SongFormat> songFormatOf(const QString& fileName, QByteArrayView bytes);

// Reads a song file in a known format. `fileName` gives the title when the song names
// none. Throws Error with the reason, which names no file.
ImportedSong readSong(SongFormat format, const QString& fileName, QByteArrayView bytes);

} // namespace melodrix
