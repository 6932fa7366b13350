#pragma once

#include "core/chords/ChordSheet.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace melodrix {

// How chords are shown to a player. Only the view changes: files keep letter names, and
// copies, exports and saves take the sheet as written.
enum class ChordNotation {
    Letters, // C, F#m, Bb7, as written
    German, // H for B, B for B flat, -is and -es: Fism, Es, B7, H7
    Latin, // Do Re Mi Fa Sol La Si: Fa#m, Sib7
    Nashville, // numbers of the scale degrees in the sheet's key: 1 4 5 6m, ♭7, 5/7
    Roman, // numerals in the sheet's key, minor ones in lower case: I IV V vi, ♭VII, V/7
};

// Numbers and numerals count from the key's tonic, a minor key's too (Am F G in A minor:
// 1m ♭6 ♭7, i ♭VI ♭VII), with ♭ and ♯ for degrees off the tonic's major scale.
QString notatedChord(const ChordSymbol& chord, QStringView written, ChordNotation notation, SheetKey key);

// The sheet with the chords of its chord lines in `notation`, columns kept; a "Key:" line
// stays in letters under numbers and numerals, which need it. Without a key (no chords)
// the sheet stays as it is.
QString notatedSheet(QStringView sheet, ChordNotation notation, const QList<int>& fixedLines = {});

// What a view shows of each chord: its notation, and under a capo (a fret from 1 to 11)
// optionally the chord that sounds beside the shape played: "G (B♭)". Numbers and numerals
// stay the same under a capo and show no second chord.
struct ChordDisplay {
    ChordNotation notation = ChordNotation::Letters;
    int capo = 0;
    bool soundingChords = false;
};

// The sheet as a view shows its chords (notatedSheet(), then the sounding chords).
QString displayedSheet(QStringView sheet, const ChordDisplay& display, const QList<int>& fixedLines = {});

// One chord as a view shows it, in a sheet in `key`.
QString displayedChord(QStringView written, const ChordDisplay& display, SheetKey key);

// How a file writes its note names.
enum class NoteNames {
    Letters,
    German, // H, B for B flat, -is/-es (and # or b, as "english-b" writes them)
    Dutch, // B, -is/-es: Bes for B flat
    Latin, // Do Re Mi Fa Sol La Si, with # or b
};

// The note names an OpenLyrics song's chordNotation names: "english", "english-b",
// "german", "dutch", "hungarian", "neolatin". Nothing for another value.
std::optional<NoteNames> openLyricsNoteNames(QStringView chordNotation);

// A chord written with `names` ("Fis7", "Sol/Si", "B", "hm") in letters ("F#7", "G/B",
// "Bb", "Bm"); nothing when it reads as no chord so. A lower-case German or Dutch root is
// a minor chord.
std::optional<QString> chordInLetters(QStringView chord, NoteNames names);

// The note names a ChordPro source writes its chords in brackets with: letters when every
// chord reads so, else German or Latin when every one reads so.
NoteNames chordProNoteNames(QStringView source);
// The source with its bracketed chords in letters, when they are written in other names.
QString chordProInLetters(QStringView source);

} // namespace melodrix
