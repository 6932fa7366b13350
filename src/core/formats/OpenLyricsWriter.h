#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace melodrix {

// Songs written as OpenLyrics 0.9, the XML song format of the free worship and projection
// programs, valid against the format's schema, so that a user can take songs to them.

// A ChordPro sheet: its title, artist, composer, lyricist, copyright, CCLI number, key and
// tempo (and the facts an import kept as "Label: value" subtitles) as properties; each
// group of lines between empty lines a verse, a chorus a chorus, the order they come in as
// the verse order; each chord on its syllable with its root, structure and bass. A chord
// the format has no structure for keeps its root, and its full name in a comment beside
// it; a word in brackets that is no chord ("N.C.") becomes such a comment.
// Tablature, grids, comments and other directives are left out. `fallbackTitle` serves a
// sheet without title.
QByteArray openLyricsOfChordPro(QStringView chordPro, const QString& fallbackTitle);

// A text sheet as the program keeps it (its header, then chord lines over lyric lines).
QByteArray openLyricsOfSheet(QStringView text, const QString& fallbackTitle);

} // namespace melodrix
