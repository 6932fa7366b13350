#pragma once

#include "core/formats/ChordPro.h"
#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

namespace melodrix {

// XML song files read safely: with QXmlStreamReader, which neither fetches nor reads
// external entities, and with no document type declaration at all, so that no entity of
// any kind (an "entity bomb" that expands to gigabytes included) is ever expanded.

inline constexpr QLatin1StringView openLyricsNamespace { "http://openlyrics.info/namespace/2009/song" };

// A reader positioned on the root element. Throws Error when the document declares a
// document type, or is not well-formed before its root.
void startXml(QXmlStreamReader& xml, QByteArrayView bytes);

// Throws Error with the reader's message when it stopped on an error.
void checkXml(const QXmlStreamReader& xml);

// The root element's name and namespace; empty with the reason when the bytes hold no
// XML that startXml() accepts.
struct XmlRoot {
    QString name;
    QString namespaceUri;
    QString error;
};
XmlRoot xmlRootOf(QByteArrayView bytes);

// The text of the element the reader stands on with its children's text, as
// QXmlStreamReader::readElementText(IncludeChildElements) gives it but read in a loop, so
// that elements nested a million deep take no stack. The reader ends on its end element.
QString elementText(QXmlStreamReader& xml);

// The texts of the children of the element the reader stands on, by element name (the
// first of a name), read to its end; throws Error when the XML is not well-formed.
QHash<QString, QString> childTexts(QXmlStreamReader& xml);

// The most characters of lyrics and chords that a song read from a file of `fileSize`
// bytes may come to once its verse order is followed.
qsizetype maxSongLength(qsizetype fileSize);

// A line of ChordPro ("[C]Hello [G]world") as pieces, ChordPro's \uXXXX escapes read.
QList<ChordProPiece> chordProPieces(QStringView line);

// The characters and line breaks of lines of lyrics and chords.
qsizetype songLength(const QList<QList<ChordProPiece>>& lines);

// A song of another program's format (OpenLyrics, OpenSong, SongBeamer) as its reader found
// it, in the order it is sung, for the forms the program keeps.
struct XmlSong {
    QString title;
    QStringList authors;
    // What the song says about itself besides its authors, key, capo and tempo, in the
    // order the header shows it: ("Copyright", "public domain"), ...
    QList<std::pair<QString, QString>> about;
    QString key;
    QString capo;
    QString tempo;
    struct Block {
        bool chorus = false;
        QList<QList<ChordProPiece>> lines;
    };
    QList<Block> blocks;
    bool hasChords = false;
    int transpose = 0; // semitones the file asks its chords to be moved by
};

// A song with chords as ChordPro (the header's facts as its title, artist, key, capo and
// tempo directives and a subtitle each for the rest, the chorus marked) with its text sheet;
// a song without as a text sheet with the program's header, a line a fact under it.
ImportedSong importedSong(const XmlSong& song, SongFormat format);

// The names a field lists ("A. Writer, B. Composer"), parted at `separators`, each with its
// blanks folded; empty ones are left out.
QStringList namesIn(const QString& field, const QRegularExpression& separators);

} // namespace melodrix
