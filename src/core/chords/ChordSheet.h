#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace melodrix {

// How far a sheet moves either way, in semitones: an octave less one, past which the
// same keys come round again.
inline constexpr int widestShift = 11;

// Chord sheets as plain text: chord lines above lyric lines. A chord line is a line whose
// words are all chord symbols, bars or repeat marks (at least one chord), optionally after
// a label ending in a colon ("Intro :", "Reff:"). Every other line is lyrics and is never
// touched, so "A" or "Am" inside a sung line does not move.
//
// A chord symbol: a root A to G, optionally # or b; a quality made of a family (m, min,
// mi, maj, ma, M, dim, aug, +, °, ø) and extensions (2 4 5 6 7 9 11 13 69, maj7, M7,
// sus, sus2, sus4, add9 ..., alterations b5 #9 +5 -9, groups in parentheses such as (b9)
// or (add9), 6/9); optionally a slash and a bass note. Around a chord a word may carry
// bars and brackets: "|C", "G|", "(Am)", "[D]".
// Marks that may stand between chords: bars (| || |: :|), N.C., NC, a lone x, repeat
// counts (x2, 2x, (x2)), and words made only of - / . % * ~ = >. Dots or a star may hold
// a chord ("C#m...", "D."), two chords may be written together after a slash bass
// ("B/D#E"), and words in parentheses may stand beside the chords ("(Riff)", "(D to end)"):
// such words stay as they are, the chords among them move. A song's number ("A06") is no
// chord. A line that opens with a label of what a sheet says about itself ("Key: E") is no
// chord line for isChordLine(), which tells a chord sheet from a lyric; its key moves with
// the sheet all the same.

enum class ChordSpelling {
    Auto, // as the key the sheet moves to suggests
    Sharps,
    Flats,
};

struct ChordSymbol {
    int root = 0; // pitch class, C = 0
    QString quality; // as written, between the root and the slash bass
    int bass = -1; // pitch class of the slash bass; -1 without one

    bool isMinor() const;
};

// The chord that a word is (without bars or brackets around it), or nothing.
std::optional<ChordSymbol> parseChord(QStringView word);

// True when the line (without its line break) is a chord line.
bool isChordLine(QStringView line);

// A word of a chord line: where it stands in the line, where the chord or mark inside its
// bars and brackets stands, and whether that is a chord (else a mark or part of a label).
struct ChordLineWord {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype coreStart = 0;
    qsizetype coreEnd = 0;
    bool chord = false;
};
// The words of a chord line in their order, or nothing when the line is lyrics.
std::optional<QList<ChordLineWord>> chordLineLayout(QStringView line);

// Columns of the fixed-pitch viewer, where chords are placed over their syllables: one a
// character, none for a mark that joins the character before it (an accent written apart),
// never half a character outside the Basic Multilingual Plane.
qsizetype textColumns(QStringView text);
// Where column `column` begins in `text` (its size when the text is shorter): the start of
// a whole character, after the marks that join the one before.
qsizetype indexOfColumn(QStringView text, qsizetype column);

// The line with every word that is a chord moved by `semitones`, whatever else stands in
// it (a ChordPro grid, whose margins hold text), columns kept as transposeSheet keeps them.
// "~" joins chords that share a cell.
QString transposeChordWords(QStringView line, int semitones, bool flats);

// The chord's name moved by `semitones`, spelled with sharps or flats.
QString chordName(const ChordSymbol& chord, int semitones, bool flats);

// Whether moving the sheet by `semitones` spells with flats: the key of the sheet
// (sheetKey()) moved by `semitones`. Flat keys
// are F, Bb, Eb, Ab, Db, Gb and Dm, Gm, Cm, Fm, Bbm, Ebm; all others take sharps.
// Lines whose numbers (from 0) `fixedLines` holds, in ascending order, are left out.
bool suggestsFlats(QStringView sheet, int semitones, const QList<int>& fixedLines = {});

// The sheet with every chord line moved by `semitones` (any whole number; octaves drop
// out). Chords keep the column they start in wherever the line has room: a longer name
// eats into the blanks right after it, keeping at least one character of the gap, and a
// shorter one gives them back there; when the blanks run out, the rest of the line moves
// right. Only plain blanks are eaten: other spacing (a no-break space, a form feed) stays
// as it is, and a gap holding a tab is kept whole. So wherever the line had room, moving
// back gives the same text again. Line breaks (CR LF, LF, CR) and every other line stay
// byte for byte. With Auto, a shift by whole octaves returns the sheet unchanged. Lines
// whose numbers (from 0) `fixedLines` holds in ascending order, such as tablature, stay as
// they are and do not count for the key.
QString transposeSheet(QStringView sheet, int semitones, ChordSpelling spelling = ChordSpelling::Auto,
    const QList<int>& fixedLines = {});

// The sheet with each chord of its chord lines renamed, keeping columns as transposeSheet()
// does: `rename` gets the chord and its name as written. Lines whose numbers `fixedLines`
// holds (ascending) stay as they are.
using ChordRenamer = std::function<QString(const ChordSymbol& chord, QStringView written)>;
QString renameChords(QStringView sheet, const ChordRenamer& rename, const QList<int>& fixedLines = {});

// How a shown sheet moves to another key where its chord lines alone do not tell (a
// ChordPro sheet moves its source, so that its tablature stays and its key directive
// moves too): the text to show for a shift and a spelling. Empty where they do tell.
using SheetMover = std::function<QString(int semitones, ChordSpelling spelling)>;

// The shown sheet moved by `semitones`: by `mover` when the sheet has one, else by its
// chord lines (transposeSheet). Every view that moves a sheet moves it here, so a sheet
// reads the same in each.
QString moveSheet(QStringView sheet, int semitones, ChordSpelling spelling, const SheetMover& mover);

// The key of a sheet: the one it names ("Key: G" in its header, see declaredKey()), else
// the key its chords are heard in (guessKey()). Nothing when it names none and has no
// chord line. (With the key guess, in SongKey.cpp.)
struct SheetKey {
    int root = 0;
    bool minor = false;
};
std::optional<SheetKey> sheetKey(QStringView sheet, const QList<int>& fixedLines = {});

// A key as a player reads it: "B♭", "F♯m", "G".
QString keyName(SheetKey key, bool flats);
// The key's usual spelling: flats for F, B♭, E♭, A♭, D♭, G♭ and Dm, Gm, Cm, Fm, B♭m, E♭m.
bool isFlatKey(SheetKey key);

// The chords of a sheet's chord lines, each once, in the order they first appear, as
// written.
QStringList chordsInOrder(QStringView sheet);

// The capo fret at which the original chord shapes sound in the moved key: the shift
// taken upwards within an octave, 0 meaning no capo (a shift down by 2 gives 10).
int capoFret(int semitones);

// The capo that helps with a sheet moved by `semitones` from its key `original`, in
// words. Moved down, the shown shapes with a capo at the fret of the shift sound in the
// original key: "Capo 3 → sounds in B♭". Moved up, the original shapes with a capo there
// sound in the new key: "Original shapes, capo 2". Unmoved: "No capo".
QString capoReading(int semitones, std::optional<SheetKey> original);

// The shift as shown beside the key buttons: "+2", "-3", "0".
QString shiftText(int semitones);

} // namespace melodrix
