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
    // The first {title} or {t} that is not empty, outside tablature and the sections left
    // out for other instruments, "%{...}" filled in; empty when the sheet has none.
    QString title;
    QStringList subtitles; // {subtitle} or {st}, in their order
    QString artist;
    QString key;
    QString capo;
    QString tempo;
    // Who wrote it: {artist}, then {lyricist}, then {composer}, each in their order.
    QStringList authors;
    // The sheet's own {meta: name value} items, in their order.
    QList<std::pair<QString, QString>> otherMeta;
    // The text of each {define} after the directive's name, as written ("Am base-fret 1
    // frets x 0 2 2 1 0"), for the chord diagrams.
    QStringList defines;
    // Directives the viewer has no use for, each line as written; the source keeps them.
    QStringList otherDirectives;
    bool hasChords = false;

    // The sheet as the viewer shows it, lines joined by "\n": the program's header (a line
    // of equals signs, the title, another, then a line each for the subtitles, "Artist:",
    // "Composer:", "Lyricist:", "Arranger:", "Album:", "Year:", "Copyright:", "Key:", "Capo:",
    // "Tempo:", "Time:", "Duration:" and the sheet's own meta items), then each lyric line
    // with its chords on a line above it. A chorus is marked with a bar in front of its
    // lines, and {chorus} repeats the last one; a section's label heads it. {transpose}
    // moves the chords after it, "[^]" recalls the chord of the first section of its kind,
    // "[*Coda]" is a note over the lyric, a grid's lines are shown as written (moved), a
    // text block's lines as written, and ABC, LilyPond and SVG blocks are named, not shown. Directives for another
    // instrument ("{c-piano: ...}", a section "{start_of_chorus-piano}") are left out, and
    // so are those for the guitar with "!" ("{c-guitar!: ...}"). Songs after the first
    // ({new_song}) follow, each with its own header.
    QString text;
    // How many lines of `text` the header takes (of the first song, for several).
    int headerLines = 0;
    // Lines of tablature, numbered from 0 in `text`: shown as written, never transposed.
    QList<int> fixedLines;
    // Lines of `text` that begin a new page when the sheet is printed ({new_page}).
    QList<int> pageBreaks;
};

// Reads a sheet. `fallbackTitle` heads it when it has no title of its own. Throws Error
// naming the line when a line is longer than chordProMaxLineLength or holds more than
// chordProMaxChordsPerLine chords, or when the shown sheet would be longer than
// chordProMaxShownLength.
// Without `chorusBars`, a chorus is shown without its bars, as a lyric holds it.
ChordProSheet readChordPro(QStringView source, const QString& fallbackTitle, bool chorusBars = true);

// What an import that keeps a sheet's source needs of it, without laying it out: the
// title and whether it has chords, as readChordPro() finds them in a source of one song
// (see chordProSongs()). Throws Error where readChordPro() would.
struct ChordProOutline {
    QString title; // empty when the sheet has none
    bool hasChords = false;
};
ChordProOutline chordProOutline(QStringView source);

// The shapes of a sheet's {define} directives (ChordProSheet::defines) for the chord
// diagrams: six-string shapes for the guitar, four-string ones for the ukulele; what
// defines no shape is left out.
QList<ChordDiagram> chordProShapes(const QStringList& defines);

// The title of a sheet as readChordPro() finds it, or empty text; for listing, reading the
// source no further than its title. Never throws.
QString chordProTitle(QStringView source);

// The source with the title directive that chordProTitle() reads set to `title`, or with
// one put in front.
QString withChordProTitle(QStringView source, const QString& title);

// The songs of a source that holds several, each after a {new_song} (or {ns}): the source
// of each that holds more than blank lines, in their order; a source of one song alone.
QStringList chordProSongs(QStringView source);

// Whether a text is ChordPro rather than chord lines over lyric lines, for files whose name
// does not tell (.txt, .crd): chords in brackets inside the lyric, or a line that is a
// directive ChordPro programs know where no chord line stands over a lyric line.
bool looksLikeChordPro(QStringView text);

// The source moved by `semitones`: the chords in brackets, {key} and a subtitle "Key: X".
// Tablature, comments and everything else stay as written. With Auto the spelling follows
// the key of the sheet as shown, as transposeSheet() would choose it.
QString transposeChordPro(QStringView source, int semitones, ChordSpelling spelling);

// How a sheet read from `source` moves as the viewer shows it: the source moved by
// transposeChordPro() and read again, so its tablature stays as written.
SheetMover chordProMover(QString source, QString fallbackTitle);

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
