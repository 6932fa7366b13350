#pragma once

#include "core/chords/ChordDiagram.h"
#include "core/chords/ChordSheet.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace melodrix {

// ChordPro, the chord-sheet format of chord programs, songbook apps and typesetters: chords
// in brackets inside the lyric ("[C]Hello [G]world"), directives in braces on lines of their
// own ("{title: Hello}"), and lines that begin with "#" as comments. The program shows such a
// sheet as chord lines over lyric lines, as its own text sheets are, so that everything the
// viewer does with a sheet works on it unchanged.

// The file name extensions of ChordPro sheets: .cho, .chordpro, .chopro, .crd and .pro.
bool isChordProFileName(QStringView fileName);
QStringList chordProNameFilters();

// Limits that keep a hostile sheet from filling the memory or stalling the viewer.
inline constexpr int chordProMaxLineLength = 10000;
inline constexpr int chordProMaxChordsPerLine = 500;
inline constexpr qsizetype chordProMaxShownLength = 4'000'000;

struct ChordProSheet {
    QString title; // {title} or {t}; empty when the sheet has none
    QStringList subtitles; // {subtitle} or {st}, in their order
    QString artist;
    QString key;
    QString capo;
    QString tempo;
    // The text of each {define} after the directive's name, as written ("Am base-fret 1
    // frets x 0 2 2 1 0"), for the chord diagrams.
    QStringList defines;
    // Directives the viewer has no use for, each line as written; the source keeps them.
    QStringList otherDirectives;
    bool hasChords = false;

    // The sheet as the viewer shows it, lines joined by "\n": the program's header (a line
    // of equals signs, the title, another, then a line each for the subtitles, "Artist:",
    // "Key:", "Capo:" and "Tempo:"), then each lyric line with its chords on a line above it.
    // A chorus is marked with a bar in front of its lines, and {chorus} repeats the last one.
    QString text;
    // Lines of tablature, numbered from 0 in `text`: shown as written, never transposed.
    QList<int> fixedLines;
    // Lines of `text` that begin a new page when the sheet is printed ({new_page}).
    QList<int> pageBreaks;
};

// Reads a sheet. `fallbackTitle` heads it when it has no title of its own. Throws Error
// naming the line when a line is longer than chordProMaxLineLength or holds more than
// chordProMaxChordsPerLine chords, or when the shown sheet would be longer than
// chordProMaxShownLength.
ChordProSheet readChordPro(QStringView source, const QString& fallbackTitle);

// The shapes of a sheet's {define} directives (ChordProSheet::defines) for the chord
// diagrams: six-string shapes for the guitar, four-string ones for the ukulele; what
// defines no shape is left out.
QList<ChordDiagram> chordProShapes(const QStringList& defines);

// The first {title} or {t} of a sheet, or empty text; for listing without reading the sheet.
QString chordProTitle(QStringView source);

// The source with its first title directive set to `title`, or with one put in front.
QString withChordProTitle(QStringView source, const QString& title);

// The source moved by `semitones`: the chords in brackets, {key} and a subtitle "Key: X".
// Tablature, comments and everything else stay as written. With Auto the spelling follows
// the key of the sheet as shown, as transposeSheet() would choose it.
QString transposeChordPro(QStringView source, int semitones, ChordSpelling spelling);

// A piece of a ChordPro line: lyric text, or the name of a chord placed before what follows.
struct ChordProPiece {
    bool chord = false;
    QString text;
};
// One ChordPro line made of pieces, with what ChordPro programs would misread in the lyric
// written as ChordPro's \uXXXX escapes: brackets and braces, a "#" that begins the line, and
// a backslash that would start an escape.
QString chordProLine(const QList<ChordProPiece>& pieces);

// A sheet as the viewer shows it (chord lines over lyric lines, lines joined by "\n") in
// ChordPro: the program's header becomes {title} and its "Key:", "Capo:", "Tempo:" and
// "Artist:" lines subtitles, which every ChordPro program prints; a chord line over a
// lyric line becomes chords inside the lyric at the same columns; a chord line with no
// lyric under it becomes a line of chords; everything else is lyric text. A sheet without
// the header gets `fallbackTitle` as its title. Reading the result with readChordPro()
// shows the same text again, header and all.
QString toChordPro(QStringView shownText, const QString& fallbackTitle);

} // namespace melodrix
