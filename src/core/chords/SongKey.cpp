/*
 * Finds the key of a chord sheet, and reads the capo and tempo its header names. sheetKey() trusts
 * a key written in the text first; otherwise it gathers the chords of the chord lines and hands
 * them to guessKey(). That scores every major and minor key by how well the chords fit its scale,
 * with extra points for the tonic at telling places, and takes the highest. Chord qualities are
 * reduced to a triad through chordTones() before scoring.
 */
#include "SongKey.h"

#include "ChordTones.h"

#include <QRegularExpression>

#include <array>

namespace melodrix {

namespace {

    // The second wrap serves differences of roots: F seen from G is 5 - 7 = -2, which becomes 10.
    int pitchClass(int n)
    {
        return ((n % 12) + 12) % 12;
    }

    enum class Triad { Major, Minor, Diminished, Augmented, Open }; // Open: sus and power chords

    // Looks at allowed tones, not just required ones, because the third of C11 is optional yet
    // still makes it major.
    Triad triadOf(const ChordSymbol& chord)
    {
        const ChordTones tones = chordTones(chord);
        const auto has = [&](int interval) { return (tones.allowed() & (1u << interval)) != 0; };
        // Both thirds can be present: C7#9 holds 3 and 4 and counts as major. Likewise a 6 beside
        // a possible perfect fifth is a tension, so Cm7#11 stays minor while Cm7b5 is diminished.
        if (has(3) && !has(4))
            return has(6) && !has(7) ? Triad::Diminished : Triad::Minor;
        if (has(4))
            return has(8) && !has(7) ? Triad::Augmented : Triad::Major;
        return Triad::Open;
    }

    struct Degree {
        int interval;
        Triad triad;
        Triad also; // a second kind that fits the same degree
    };

    constexpr std::array<Degree, 7> majorScale { { { 0, Triad::Major, Triad::Major }, { 2, Triad::Minor, Triad::Minor },
        { 4, Triad::Minor, Triad::Minor }, { 5, Triad::Major, Triad::Major }, { 7, Triad::Major, Triad::Major },
        { 9, Triad::Minor, Triad::Minor }, { 11, Triad::Diminished, Triad::Diminished } } };
    // The fifth degree takes a minor or a major triad, so both Em and E fit in A minor.
    constexpr std::array<Degree, 7> minorScale { { { 0, Triad::Minor, Triad::Minor },
        { 2, Triad::Diminished, Triad::Diminished }, { 3, Triad::Major, Triad::Major },
        { 5, Triad::Minor, Triad::Minor }, { 7, Triad::Minor, Triad::Major }, { 8, Triad::Major, Triad::Major },
        { 10, Triad::Major, Triad::Major } } };

    // Relative keys such as C and Am contain the same plain triads, so fit alone cannot part them;
    // the tonic bonuses do. For C Am F G, C major scores 8 + 1 + 3 = 12 and A minor 8 + 1 = 9.
    constexpr int fits = 2;
    constexpr int wrongKind = 0;
    constexpr int outside = -2;
    constexpr int tonicAgain = 1;
    constexpr int opensOrCloses = 3;
    constexpr int cadence = 1;

    // D major in the key of C stands on a scale degree but has the wrong kind and gives 0; in G it
    // is the fifth degree and gives 2.
    int fitOf(const ChordSymbol& chord, Triad triad, SheetKey key)
    {
        const int interval = pitchClass(chord.root - key.root);
        for (const Degree& d : key.minor ? minorScale : majorScale) {
            if (d.interval != interval)
                continue;
            return triad == Triad::Open || triad == d.triad || triad == d.also ? fits : wrongKind;
        }
        return outside;
    }

    // A sus or power chord on the key note has no third to contradict the mode, so it counts for
    // major and minor alike.
    bool isTonic(const ChordSymbol& chord, Triad triad, SheetKey key)
    {
        return chord.root == key.root && (triad == Triad::Open || (triad == Triad::Minor) == key.minor);
    }

    // Needs at least one chord, for front() and back(), and `triads` must match `chords` index by
    // index.
    int scoreOf(const QList<ChordSymbol>& chords, const QList<Triad>& triads, SheetKey key)
    {
        int score = 0;
        for (qsizetype i = 0; i < chords.size(); ++i) {
            score += fitOf(chords[i], triads[i], key);
            if (isTonic(chords[i], triads[i], key)) {
                score += tonicAgain;
                // The step from the fifth to the tonic counts when the fifth is major or open: E
                // to Am earns the point, Em to Am does not.
                const bool fromFifth = i > 0 && pitchClass(chords[i - 1].root - key.root) == 7
                    && (triads[i - 1] == Triad::Major || triads[i - 1] == Triad::Open);
                score += fromFifth ? cadence : 0;
            }
        }
        score += isTonic(chords.front(), triads.front(), key) ? opensOrCloses : 0;
        score += isTonic(chords.back(), triads.back(), key) ? opensOrCloses : 0;
        return score;
    }

} // namespace

// The whole text must be a key name, blanks aside. The letter may be small, but the mode is
// case-sensitive; without a mode the key is major.
std::optional<SheetKey> parseKeyName(QStringView text)
{
    static const QRegularExpression key(
        QStringLiteral("^\\s*([A-Ga-g])([#b\u266F\u266D]?)\\s*(m|min|minor|major|maj)?\\s*$"));
    const auto match = key.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    static constexpr int naturals[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    int root = naturals[match.capturedView(1).front().toUpper().unicode() - u'A'];
    const QStringView accidental = match.capturedView(2);
    if (accidental == u"#" || accidental == u"\u266F")
        ++root;
    else if (accidental == u"b" || accidental == u"\u266D")
        --root;
    const QStringView mode = match.capturedView(3);
    // The accidental can push the root out of range, so it is wrapped: Cb is -1 and becomes 11, B#
    // is 12 and becomes 0.
    return SheetKey { pitchClass(root), mode == u"m" || mode == u"min" || mode == u"minor" };
}

std::optional<SheetKey> declaredKey(QStringView sheet)
{
    static const QRegularExpression line(QStringLiteral("^\\s*Key\\s*:\\s*(.+?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // "Key: of my heart" in a lyric names no key; the next line may.
    for (auto it = line.globalMatch(sheet.toString()); it.hasNext();) {
        if (const auto key = parseKeyName(it.next().capturedView(1)))
            return key;
    }
    return std::nullopt;
}

namespace {

    // The number of the first header line "<name>: <number>…", or 0.
    int headerNumber(QStringView sheet, const char* name)
    {
        // "Name: 3" on a line of its own, any header's name; the first of this name counts.
        static const QRegularExpression line(QStringLiteral("^\\s*([A-Za-z]+)\\s*:\\s*(\\d{1,3})\\b"),
            QRegularExpression::MultilineOption);
        // Numbers over three digits, or with letters attached as in "120bpm", do not match, while
        // "120 bpm" does.
        auto matches = line.globalMatch(sheet.toString());
        while (matches.hasNext()) {
            const auto match = matches.next();
            if (match.capturedView(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return match.captured(2).toInt();
        }
        return 0;
    }

} // namespace

int declaredCapo(QStringView sheet)
{
    // An absent header and a fret outside 1 to 11 both give 0. As only the first "Capo" header
    // counts, a later one does not make up for a bad first.
    const int fret = headerNumber(sheet, "Capo");
    return fret >= 1 && fret <= 11 ? fret : 0;
}

int declaredTempo(QStringView sheet)
{
    const int tempo = headerNumber(sheet, "Tempo");
    return tempo >= 20 && tempo <= 400 ? tempo : 0;
}

std::optional<SheetKey> sheetKey(QStringView sheet, const QList<int>& fixedLines)
{
    if (const auto declared = declaredKey(sheet))
        return declared;
    QList<ChordSymbol> chords;
    int number = 0;
    auto fixed = fixedLines.begin();
    for (QStringView line : QStringTokenizer(sheet, u'\n')) {
        // `fixed` only moves forward along with the line number, which is why the list must be
        // ascending; repeated entries are skipped here.
        while (fixed != fixedLines.end() && *fixed < number)
            ++fixed;
        const bool isFixed = fixed != fixedLines.end() && *fixed == number;
        ++number;
        // The split leaves the CR of a CR LF break on the line, and chordLineLayout() expects a
        // line without its break.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const auto words = isFixed ? std::nullopt : chordLineLayout(line);
        if (!words)
            continue;
        for (const ChordLineWord& w : *words) {
            // Relies on the layout marking as chords only words that parseChord() accepts; the
            // result is used unchecked.
            if (w.chord)
                chords.append(*parseChord(line.sliced(w.coreStart, w.coreEnd - w.coreStart)));
        }
    }
    return guessKey(chords);
}

std::optional<SheetKey> guessKey(const QList<ChordSymbol>& chords)
{
    if (chords.isEmpty())
        return std::nullopt;
    QList<Triad> triads;
    triads.reserve(chords.size());
    for (const ChordSymbol& chord : chords)
        triads.append(triadOf(chord));
    // The first chord's own key is the starting candidate, so it wins a tie against the other
    // keys.
    const SheetKey first { chords.front().root, triads.front() == Triad::Minor };
    SheetKey best = first;
    int bestScore = scoreOf(chords, triads, first);
    for (int root = 0; root < 12; ++root) {
        for (bool minor : { false, true }) {
            const SheetKey key { root, minor };
            const int score = scoreOf(chords, triads, key);
            // Strictly greater, so among equal scores the earlier candidate stays: the starting
            // key, then lower roots, with major before minor.
            if (score > bestScore) {
                best = key;
                bestScore = score;
            }
        }
    }
    return best;
}

} // namespace melodrix
