/*
 * Turns an OpenLyrics chord structure into the suffix chord sheets use, a chord name back into
 * root, structure and bass, and note names of other notations into letters. Tables of text pairs
 * feed two hashes, one for each direction, built on first use and unchanged after that.
 * formulaNames serves both directions, so a formula added there can be read and written at once.
 * Unknown input is answered differently: a structure comes back in parentheses, a note comes back
 * unchanged, and a chord name gives nothing.
 */
#include "OpenLyricsChords.h"

#include <QHash>
#include <QRegularExpression>

namespace melodrix {

namespace {

    // The format's chord formulas with the names chord programs give them.
    const char* const formulaNames[][2] = {
        { "5", "5" },
        { "3-5", "" },
        { "m3-5", "m" },
        { "3-a5", "aug" },
        { "m3-d5", "dim" },
        { "3-5-m7", "7" },
        { "3-5-7", "maj7" },
        { "m3-5-m7", "m7" },
        { "m3-d5-d7", "dim7" },
        { "m3-d5-m7", "m7b5" },
        { "m3-5-7", "m(maj7)" },
        { "3-a5-7", "maj7#5" },
        { "3-d5-m7", "7b5" },
        { "3-a5-m7", "7#5" },
        { "m3-d5-7", "m(maj7b5)" },
        { "3-d5-7", "maj7b5" },
        { "3-5-6", "6" },
        { "3-5-m6", "(b6)" },
        { "m3-5-6", "m6" },
        { "m3-5-m6", "m(b6)" },
        { "3-5-m7-9", "9" },
        { "3-5-m7-m9", "7b9" },
        { "3-5-7-9", "maj9" },
        { "m3-5-m7-9", "m9" },
        { "m3-5-7-9", "m(maj9)" },
        { "3-a5-7-9", "maj9#5" },
        { "3-a5-m7-9", "9#5" },
        { "m3-d5-m7-9", "m9b5" },
        { "m3-d5-m7-m9", "m7b9b5" },
        { "m3-d5-d7-9", "dim9" },
        { "m3-d5-d7-m9", "dim7b9" },
        { "3-5-m7-m10", "7#9" },
        { "3-5-m7-9-11", "11" },
        { "3-5-7-9-11", "maj11" },
        { "m3-5-m7-9-11", "m11" },
        { "m3-5-7-9-11", "m(maj11)" },
        { "3-5-m7-9-a11", "9#11" },
        { "3-5-7-9-a11", "maj9#11" },
        { "m3-5-m7-9-a11", "m9#11" },
        { "m3-5-7-9-a11", "m(maj9#11)" },
        { "3-a5-7-9-11", "maj11#5" },
        { "3-a5-m7-9-11", "11#5" },
        { "m3-d5-m7-m9-11", "m11b5" },
        { "m3-d5-d7-m9-d11", "dim11" },
        { "3-5-m7-9-11-13", "13" },
        { "3-5-7-9-11-13", "maj13" },
        { "m3-5-m7-9-11-13", "m13" },
        { "m3-5-7-9-11-13", "m(maj13)" },
        { "3-5-m7-9-a11-13", "13#11" },
        { "3-5-7-9-a11-13", "maj13#11" },
        { "m3-5-m7-9-a11-13", "m13#11" },
        { "m3-5-7-9-a11-13", "m(maj13#11)" },
        { "3-a5-7-9-11-13", "maj13#5" },
        { "3-a5-m7-9-11-13", "13#5" },
        { "m3-d5-m7-m9-11-13", "m13b5" },
        { "4-5", "sus4" },
        { "2-5", "sus2" },
        { "3-5-m7-13", "7(add13)" },
        { "3-5-6-9", "6(add9)" },
        { "3-5-9", "add9" },
        { "m3-5-9", "m(add9)" },
        { "3-a5-9", "aug(add9)" },
        { "4-5-6", "6sus4" },
        { "2-5-6", "6sus2" },
        { "4-5-m6", "(b6)sus4" },
        { "2-5-m6", "(b6)sus2" },
        { "4-5-m7", "7sus4" },
        { "2-5-m7", "7sus2" },
        { "4-5-7", "maj7sus4" },
        { "2-5-7", "maj7sus2" },
        { "4-a5-7", "maj7#5sus4" },
        { "2-a5-7", "maj7#5sus2" },
        { "4-d5-m7", "7b5sus4" },
        { "2-d5-m7", "7b5sus2" },
        { "4-d5-d7", "dim7sus4" },
        { "2-d5-d7", "dim7sus2" },
        { "4-d5-7", "maj7b5sus4" },
        { "2-d5-7", "maj7b5sus2" },
        { "4-5-m7-13", "7(add13)sus4" },
        { "2-5-m7-13", "7(add13)sus2" },
        { "4-5-m7-9", "9sus4" },
        { "4-5-m7-m9", "7b9sus4" },
        { "4-5-7-9", "maj9sus4" },
        { "4-a5-7-9", "maj9#5sus4" },
        { "4-a5-m7-9", "9#5sus4" },
    };

    // The format's short codes and the formulas they stand for.
    const char* const shortCodes[][2] = {
        { "power", "5" },
        { "major", "3-5" },
        { "min", "m3-5" },
        { "aug", "3-a5" },
        { "dim", "m3-d5" },
        { "dom7", "3-5-m7" },
        { "maj7", "3-5-7" },
        { "min7", "m3-5-m7" },
        { "dim7", "m3-d5-d7" },
        { "halfdim7", "m3-d5-m7" },
        { "minmaj7", "m3-5-7" },
        { "augmaj7", "3-a5-7" },
        { "aug7", "3-a5-m7" },
        { "maj6", "3-5-6" },
        { "maj6b", "3-5-m6" },
        { "min6", "m3-5-6" },
        { "min6b", "m3-5-m6" },
        { "dom9", "3-5-m7-9" },
        { "dom9b", "3-5-m7-m9" },
        { "maj9", "3-5-7-9" },
        { "min9", "m3-5-m7-9" },
        { "minmaj9", "m3-5-7-9" },
        { "aug9", "3-a5-m7-9" },
        { "halfdim9", "m3-d5-m7-9" },
        { "sus4", "4-5" },
        { "sus2", "2-5" },
        { "add9", "3-5-9" },
    };

    // Other ways chord sheets write the same chords, with the formula each means.
    const char* const otherSuffixes[][2] = {
        { "M7", "3-5-7" },
        { "Maj7", "3-5-7" },
        { "ma7", "3-5-7" },
        { "min", "m3-5" },
        { "mi", "m3-5" },
        { "-", "m3-5" },
        { "min7", "m3-5-m7" },
        { "mi7", "m3-5-m7" },
        { "-7", "m3-5-m7" },
        { "sus", "4-5" },
        { "2", "2-5" },
        { "+", "3-a5" },
        { "o", "m3-d5" },
        { "m7(b5)", "m3-d5-m7" },
        { "7sus", "4-5-m7" },
        { "mmaj7", "m3-5-7" },
        { "mM7", "m3-5-7" },
        { "m(M7)", "m3-5-7" },
        { "add2", "3-5-9" },
        { "madd9", "m3-5-9" },
        { "7b10", "3-5-m7-m10" },
        { "69", "3-5-6-9" },
        { "+7", "3-a5-m7" },
        { "aug7", "3-a5-m7" },
        { "o7", "m3-d5-d7" },
        { "9sus", "4-5-m7-9" },
        { "maj", "3-5" },
        { "M", "3-5" },
    };

    QString latin(const char* text)
    {
        return QString::fromLatin1(text);
    }

} // namespace

QString openLyricsSuffix(QStringView structure)
{
    static const QHash<QString, QString> suffixes = [] {
        QHash<QString, QString> out;
        for (const auto& row : formulaNames)
            out.insert(latin(row[0]), latin(row[1]));
        // The short codes come second because each takes its suffix from the formula rows already
        // in the hash: "halfdim7" looks up "m3-d5-m7" and stores "m7b5". Entered first, or with
        // its formula missing from formulaNames, a code would get an empty suffix and read as a
        // major chord.
        for (const auto& row : shortCodes)
            out.insert(latin(row[0]), out.value(latin(row[1])));
        return out;
    }();
    if (structure.isEmpty())
        return QString();
    // The lookup has to tell a missing key from an empty value, since the major chord's suffix is
    // itself empty; testing the result for emptiness would send "3-5" to the parentheses below.
    if (const auto found = suffixes.constFind(structure.toString()); found != suffixes.cend())
        return *found;
    return u'(' + structure.toString() + u')';
}

// Tries three readings in turn: English, the sol-fa syllables, then a letter followed by endings
// such as "is" and "es". A name that none of them can read in full comes back untouched, in its
// own letter case, so the caller gets no half-converted note.
QString letterNote(QStringView note)
{
    // English goes first because a name can mean different notes in different notations: "B" ends
    // here as B. The pattern minds letter case, so "cis" and "Es" go on to the readings below.
    static const QRegularExpression english(QStringLiteral("^[A-G](#|b|x|##|bb)?$"));
    if (english.match(note).hasMatch())
        return note.toString();
    static const QHash<QString, QString> solfege { { QStringLiteral("do"), QStringLiteral("C") },
        { QStringLiteral("re"), QStringLiteral("D") }, { QStringLiteral("mi"), QStringLiteral("E") },
        { QStringLiteral("fa"), QStringLiteral("F") }, { QStringLiteral("sol"), QStringLiteral("G") },
        { QStringLiteral("la"), QStringLiteral("A") }, { QStringLiteral("si"), QStringLiteral("B") } };
    const QString lower = note.toString().toLower();
    // No syllable begins another, so at most one can match and the hash's unspecified order does
    // not matter.
    for (auto it = solfege.cbegin(); it != solfege.cend(); ++it) {
        if (lower.startsWith(it.key())) {
            const QString accidental = lower.sliced(it.key().size());
            // What follows the syllable must be one accidental or nothing: "Sol#" leaves "#" and
            // gives "G#", "Reb" gives "Db". With any other rest the name falls through to the
            // letter reading.
            if (accidental.isEmpty() || accidental == u"#" || accidental == u"b")
                return *it + accidental;
            if (accidental == u"x")
                return *it + u'x';
        }
    }
    // German, Dutch and Hungarian: H is B, B (Dutch "Bes") is B flat, "is"/"isz" sharpen
    // and "es"/"esz"/"s" flatten.
    QString letter = lower.left(1).toUpper();
    QString rest = lower.sliced(std::min<qsizetype>(1, lower.size()));
    if (letter == u"H")
        letter = QStringLiteral("B");
    else if (letter == u"B" && rest.isEmpty())
        return QStringLiteral("B");
    else if (letter == u"B" && (rest == u"es" || rest == u"esz"))
        return QStringLiteral("Bb");
    if (letter.isEmpty() || letter[0] < u'A' || letter[0] > u'G')
        return note.toString();
    QString accidentals;
    // Endings come off one by one, so doubled ones add up: "Cisis" leaves "isis", then "is", and
    // gives "C##"; "Eses" loses "s", then "es", and gives "Ebb".
    while (!rest.isEmpty()) {
        if (rest.startsWith(QLatin1String("isz")) || rest.startsWith(QLatin1String("is"))) {
            accidentals += u'#';
            // Measuring the longer spelling takes the z along; a z left in the rest would match no
            // ending, and "Cisz" would be returned unread.
            rest.remove(0, rest.startsWith(QLatin1String("isz")) ? 3 : 2);
        } else if (rest.startsWith(QLatin1String("esz")) || rest.startsWith(QLatin1String("es"))) {
            accidentals += u'b';
            rest.remove(0, rest.startsWith(QLatin1String("esz")) ? 3 : 2);
        } else if (rest.startsWith(QLatin1String("sz")) || rest.startsWith(u's')) {
            accidentals += u'b'; // "As", "Asz", "Es"
            rest.remove(0, rest.startsWith(QLatin1String("sz")) ? 2 : 1);
        } else {
            return note.toString();
        }
    }
    if (accidentals == u"##")
        accidentals = QStringLiteral("#").repeated(2);
    return letter + accidentals;
}

// Splits "F#m7/C#" into root "F#", suffix "m7" and bass "C#", and replaces the suffix by its
// formula, "m3-5-m7". One unknown part makes the whole name fail, which writeChord answers by
// trying the root alone.
std::optional<OpenLyricsChord> openLyricsChord(QStringView name)
{
    static const QHash<QString, QString> formulas = [] {
        QHash<QString, QString> out;
        for (const auto& row : otherSuffixes)
            out.insert(latin(row[0]), latin(row[1]));
        // The columns are swapped against openLyricsSuffix, so two formulas sharing a name would
        // leave just the later one reachable from it. Entered last, this table would also win over
        // otherSuffixes if both held the same suffix.
        for (const auto& row : formulaNames)
            out.insert(latin(row[1]), latin(row[0]));
        return out;
    }();
    // The schema's notes: the twelve in sharps and flats, and the few that theoretical keys need.
    static const QRegularExpression chord(QStringLiteral("^([A-G][#b]?|Fx|Cx|Gx)([^/]*)(?:/([A-G][#b]?|Fx|Cx|Gx))?$"));
    QString written = name.trimmed().toString();
    written.replace(QChar(0x266F), u'#').replace(QChar(0x266D), u'b');
    const QRegularExpressionMatch m = chord.match(written);
    if (!m.hasMatch())
        return std::nullopt;
    // Letter case decides here: "M7" is "3-5-7" but "m7" is "m3-5-m7". A bare root has an empty
    // suffix, which the row for "3-5" supplies, so "D" passes.
    const auto formula = formulas.constFind(m.captured(2));
    if (formula == formulas.cend())
        return std::nullopt;
    const auto isNote = [](const QString& note) {
        // Of the flats and sharps on white-key names only Cb, Fb, E# and B# are notes of the
        // schema, besides the five black keys.
        static const QRegularExpression schemaNotes(
            QStringLiteral("^([A-G]|C#|Db|D#|Eb|F#|Gb|G#|Ab|A#|Bb|E#|B#|Fx|Cx|Gx|Cb|Fb)$"));
        return schemaNotes.match(note).hasMatch();
    };
    // A plain major chord, whether written "C" or "Cmaj", leaves the structure empty, and
    // writeChord relies on that to omit the attribute.
    OpenLyricsChord out { m.captured(1), *formula == u"3-5" ? QString() : *formula, m.captured(3) };
    if (!isNote(out.root) || (!out.bass.isEmpty() && !isNote(out.bass)))
        return std::nullopt;
    return out;
}

} // namespace melodrix
