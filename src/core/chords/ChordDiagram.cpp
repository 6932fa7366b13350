/*
 * Finds, checks, ranks and reads chord fingerings, held as one fret per string. A chord's tones go
 * to a shared cache, then to the standard shapes, and only when those give nothing to a search of
 * the neck up to fret 15. Each candidate of that search must pass isPlayable() and soundsChord()
 * before its distance from the standard shapes is compared with the best so far. Finger numbers
 * are worked out last, from the frets alone. Definitions in text take a separate path, which does
 * not ask whether the shape is playable.
 */
#include "ChordDiagram.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <bit>

namespace melodrix {

namespace {

    constexpr int spanFrets = 4; // one hand covers four frets
    constexpr int highestBase = 12; // shapes start at most this far up the neck
    constexpr int fingerCount = 4;

    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: -1 gives 11.
    int pitchClass(int n)
    {
        return ((n % 12) + 12) % 12;
    }

    // Open and muted strings are left out of all three values, so x32010 has lowest 1, highest 3
    // and count 3.
    struct Fretted {
        int lowest = 0; // 0 when no string is stopped
        int highest = 0;
        int count = 0;
    };

    Fretted frettedOf(const QList<int>& frets)
    {
        Fretted f;
        for (int fret : frets) {
            if (fret <= 0)
                continue;
            f.lowest = f.count == 0 ? fret : std::min(f.lowest, fret);
            f.highest = std::max(f.highest, fret);
            ++f.count;
        }
        return f;
    }

    // The strings a barre at the lowest fret lies across, or {-1, -1} when none can.
    std::pair<int, int> barreOf(const QList<int>& frets, int lowest)
    {
        int first = -1;
        int last = -1;
        for (int s = 0; s < frets.size(); ++s) {
            if (frets[s] == lowest) {
                if (first < 0)
                    first = s;
                last = s;
            }
        }
        if (first < 0 || first == last)
            return { -1, -1 };
        // Strings stopped above the barre's fret do not break it, as other fingers hold them:
        // 133211 gives { 0, 5 }.
        for (int s = first; s <= last; ++s) {
            if (frets[s] < lowest)
                return { -1, -1 }; // an open or muted string under the barre
        }
        return { first, last };
    }

    // Fingers for drawing: the barre (or the lowest fret) takes the first finger, the rest
    // follow fret by fret, from the bass side.
    QList<int> fingersFor(const QList<int>& frets)
    {
        const Fretted f = frettedOf(frets);
        QList<int> fingers(frets.size(), 0);
        if (f.count == 0)
            return fingers;
        int next = 1;
        // The frets must have passed isPlayable(), so that more than four stopped strings imply a
        // barre to find. For 133211 the barre puts finger 1 on three strings; fingers 2, 3 and 4
        // then go to fret 2 and the two strings at fret 3.
        if (f.count > fingerCount) {
            const auto [first, last] = barreOf(frets, f.lowest);
            for (int s = first; s <= last; ++s) {
                if (frets[s] == f.lowest)
                    fingers[s] = 1;
            }
            next = 2;
        }
        for (int fret = f.lowest; fret <= f.highest; ++fret) {
            for (int s = 0; s < frets.size(); ++s) {
                if (frets[s] == fret && fingers[s] == 0)
                    fingers[s] = std::min(next++, fingerCount);
            }
        }
        return fingers;
    }

    // How far a playable, exact fingering is from the standard shapes; lower is better.
    int distanceFromStandard(const QList<int>& frets, const ChordTones& tones, const Instrument& instrument)
    {
        // The score is a sum of penalties: C as x32010 costs 3 for its muted string, 6 for its
        // highest fret, 2 for its stretch and 3 for its stopped strings, 14 in all.
        const Fretted f = frettedOf(frets);
        const int strings = int(frets.size());
        int sounding = 0;
        int firstSounding = -1;
        int lastSounding = -1;
        for (int s = 0; s < strings; ++s) {
            if (frets[s] == ChordDiagram::muted)
                continue;
            ++sounding;
            if (firstSounding < 0)
                firstSounding = s;
            lastSounding = s;
        }
        int score = 0;
        score += 3 * (strings - sounding);
        // The line before has already counted these strings, so each costs 9 in all, against 3 for
        // a muted string on the bass side and 13 for one between sounding strings.
        score += 6 * (strings - 1 - lastSounding); // muted strings on the treble side
        for (int s = firstSounding; s <= lastSounding; ++s) {
            if (frets[s] == ChordDiagram::muted)
                score += 10; // a muted string between sounding ones
        }
        score += 2 * f.highest;
        if (f.highest > 3) // open strings go with shapes in the first position
            score += 5 * int(std::count(frets.begin(), frets.end(), 0));
        score += f.highest - f.lowest;
        score += std::min(f.count, fingerCount + 1);
        if (f.count > fingerCount)
            score += 2; // a barre
        // Without a slash bass the root is wanted here. An inversion is only made dearer, not
        // refused, so it can still win when the root positions cost more.
        if (instrument.lowStringIsBass && firstSounding >= 0) {
            const int bass = tones.bass >= 0 ? tones.bass : tones.root;
            if (pitchClass(instrument.tuning[firstSounding] + frets[firstSounding]) != bass)
                score += 25;
        }
        return score;
    }

    // Tries fingerings depth first, string by string, once for each window of four frets. It keeps
    // references to the tones and the instrument, so both must outlive it.
    class DiagramSearch {
    public:
        DiagramSearch(const ChordTones& tones, const Instrument& instrument)
            : m_tones(tones)
            , m_instrument(instrument)
            , m_strings(int(instrument.tuning.size()))
            , m_allowed(tones.allowedPitches())
            , m_required(tones.requiredPitches())
            , m_frets(m_strings, ChordDiagram::muted)
        {
        }

        std::optional<QList<int>> run()
        {
            // A string sounds one tone at a time, so five required tones cannot fit on four
            // strings.
            if (std::popcount(unsigned(m_required)) > m_strings)
                return std::nullopt;
            for (m_base = 1; m_base <= highestBase; ++m_base)
                visit(0, 0);
            return m_best;
        }

    private:
        void visit(int string, std::uint16_t sounded)
        {
            // Each string left can add at most one missing tone. With three missing and two
            // strings left, the branch is given up before it grows.
            const int missing = std::popcount(unsigned(m_required & ~sounded));
            if (missing > m_strings - string)
                return;
            if (string == m_strings) {
                consider();
                return;
            }
            // `sounded` is passed by value, so trying the next fret needs no undoing; the string's
            // entry in m_frets is simply overwritten.
            m_frets[string] = ChordDiagram::muted;
            visit(string + 1, sounded);
            const int open = m_instrument.tuning[string];
            if (m_allowed & (1u << pitchClass(open))) {
                m_frets[string] = 0;
                visit(string + 1, std::uint16_t(sounded | (1u << pitchClass(open))));
            }
            for (int fret = m_base; fret < m_base + spanFrets; ++fret) {
                const int pitch = pitchClass(open + fret);
                if (!(m_allowed & (1u << pitch)))
                    continue;
                m_frets[string] = fret;
                visit(string + 1, std::uint16_t(sounded | (1u << pitch)));
            }
            m_frets[string] = ChordDiagram::muted;
        }

        void consider()
        {
            // A shape on frets 3 and 4 turns up with bases 1, 2 and 3 but counts only at 3. One
            // with nothing stopped has no lowest fret and counts at base 1.
            const Fretted f = frettedOf(m_frets);
            // Each fingering once: in the window that starts at its lowest fret.
            if (f.count == 0 ? m_base != 1 : f.lowest != m_base)
                return;
            const ChordDiagram candidate { QString(), m_frets, {} };
            if (!isPlayable(candidate) || !soundsChord(candidate, m_tones, m_instrument))
                return;
            const int score = distanceFromStandard(m_frets, m_tones, m_instrument);
            // On equal scores the earlier find stays, so a higher window must be strictly better
            // to win.
            if (!m_best || score < m_bestScore) {
                m_best = m_frets;
                m_bestScore = score;
            }
        }

        const ChordTones& m_tones;
        const Instrument& m_instrument;
        int m_strings;
        std::uint16_t m_allowed;
        std::uint16_t m_required;
        QList<int> m_frets;
        int m_base = 1;
        std::optional<QList<int>> m_best;
        int m_bestScore = 0;
    };

    // Found fingerings by instrument and tones: a sheet asks for the same chords again as
    // it is transposed back and forth, and the search visits some thousand fingerings.
    struct SearchKey {
        // Stands for the whole instrument, tuning included: two instruments of one kind with
        // different tunings would share entries.
        int kind;
        int root;
        int bass;
        std::uint16_t required;
        std::uint16_t optional;
        bool operator==(const SearchKey&) const = default;
    };

    size_t qHash(const SearchKey& k, size_t seed = 0)
    {
        return ::qHashMulti(seed, k.kind, k.root, k.bass, k.required, k.optional);
    }

    // The search runs with the mutex released, so other threads can look up chords meanwhile. Two
    // threads may then work out the same key, and the later insert replaces the earlier. A chord
    // without a fingering is kept too, so a vain search is not repeated.
    std::optional<QList<int>> cachedSearch(const ChordTones& tones, const Instrument& instrument)
    {
        static QMutex lock;
        static QHash<SearchKey, std::optional<QList<int>>> found;
        const SearchKey key { int(instrument.kind), tones.root, tones.bass, tones.required, tones.optional };
        {
            const QMutexLocker locked(&lock);
            const auto it = found.constFind(key);
            if (it != found.constEnd())
                return *it;
        }
        std::optional<QList<int>> frets = standardShape(tones, instrument);
        if (!frets)
            frets = DiagramSearch(tones, instrument).run();
        const QMutexLocker locked(&lock);
        found.insert(key, frets);
        return frets;
    }

} // namespace

const Instrument& Instrument::guitar()
{
    static const Instrument guitar { Guitar, { 40, 45, 50, 55, 59, 64 }, true };
    return guitar;
}

const Instrument& Instrument::ukulele()
{
    static const Instrument ukulele { Ukulele, { 67, 60, 64, 69 }, false };
    return ukulele;
}

const Instrument& Instrument::of(Kind kind)
{
    return kind == Ukulele ? ukulele() : guitar();
}

int ChordDiagram::baseFret(int rows) const
{
    const Fretted f = frettedOf(frets);
    // With four rows, a shape on frets 1 to 4 gives 1 and one on frets 5 to 7 gives 5. With no
    // string stopped the highest fret is 0, which gives 1 too.
    return f.highest <= rows ? 1 : f.lowest;
}

std::uint16_t soundedPitches(const ChordDiagram& diagram, const Instrument& instrument)
{
    std::uint16_t pitches = 0;
    // Strings beyond the shorter list are ignored. On the guitar x32010 sounds the notes 48, 52,
    // 55, 60 and 64, so bits 0, 4 and 7 are set.
    for (int s = 0; s < std::min(diagram.frets.size(), instrument.tuning.size()); ++s) {
        if (diagram.frets[s] >= 0)
            pitches |= std::uint16_t(1u << pitchClass(instrument.tuning[s] + diagram.frets[s]));
    }
    return pitches;
}

int lowestPitch(const ChordDiagram& diagram, const Instrument& instrument)
{
    int lowest = -1;
    for (int s = 0; s < std::min(diagram.frets.size(), instrument.tuning.size()); ++s) {
        if (diagram.frets[s] < 0)
            continue;
        const int note = instrument.tuning[s] + diagram.frets[s];
        // Whole note numbers are compared, and only the winner is reduced to its pitch class,
        // since classes alone do not tell which note is lower.
        if (lowest < 0 || note < lowest)
            lowest = note;
    }
    return lowest < 0 ? -1 : pitchClass(lowest);
}

bool isPlayable(const ChordDiagram& diagram)
{
    const Fretted f = frettedOf(diagram.frets);
    if (f.count == 0)
        return true;
    if (f.highest - f.lowest >= spanFrets)
        return false;
    if (f.count <= fingerCount)
        return true;
    const auto [first, last] = barreOf(diagram.frets, f.lowest);
    if (first < 0)
        return false;
    // The barre takes one finger, so three remain for the strings stopped above it, one each.
    // 133211 needs exactly three.
    const int others = int(std::count_if(diagram.frets.begin(), diagram.frets.end(),
        [lowest = f.lowest](int fret) { return fret > lowest; }));
    return others <= fingerCount - 1;
}

bool soundsChord(const ChordDiagram& diagram, const ChordTones& tones, const Instrument& instrument)
{
    if (diagram.frets.size() != instrument.tuning.size())
        return false;
    const std::uint16_t sounded = soundedPitches(diagram, instrument);
    if ((sounded & tones.requiredPitches()) != tones.requiredPitches())
        return false;
    if (sounded & ~tones.allowedPitches())
        return false;
    if (tones.bass >= 0 && instrument.lowStringIsBass && lowestPitch(diagram, instrument) != tones.bass)
        return false;
    return true;
}

std::optional<ChordDiagram> findDiagram(const ChordTones& tones, const Instrument& instrument)
{
    const std::optional<QList<int>> frets = cachedSearch(tones, instrument);
    if (!frets)
        return std::nullopt;
    return ChordDiagram { QString(), *frets, fingersFor(*frets) };
}

std::optional<ChordDiagram> findDiagram(const ChordSymbol& chord, const Instrument& instrument)
{
    return findDiagram(chordTones(chord), instrument);
}

std::optional<ChordDiagram> parseDefine(QStringView definition, int strings)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s:]+"));
    const QStringList words = definition.toString().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    ChordDiagram diagram;
    diagram.name = words.front();
    int base = 1;
    QList<int> relative;
    QList<int> fingers;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString key = words[i].toLower();
        if (key == u"base-fret" && i + 1 < words.size()) {
            bool ok = false;
            base = words[++i].toInt(&ok);
            if (!ok || base < 1 || base > 24)
                return std::nullopt;
        } else if (key == u"frets" || key == u"fingers") {
            QList<int>& into = key == u"frets" ? relative : fingers;
            // Stops when each string has its value, or at the first word that is no value, which
            // the outer loop then reads as a keyword. Surplus values match no keyword and are
            // passed over.
            while (i + 1 < words.size() && into.size() < strings) {
                const QString& word = words[i + 1];
                bool ok = false;
                const int value = word.toInt(&ok);
                if (ok && value >= -1 && value <= 24)
                    into.append(value);
                else if (word.compare(u"x", Qt::CaseInsensitive) == 0 || word.compare(u"n", Qt::CaseInsensitive) == 0)
                    into.append(-1);
                else
                    break;
                ++i;
            }
        } else if (key == u"keys" || key == u"copy" || key == u"display" || key == u"diagram" || key == u"format") {
            // What follows belongs to options that draw nothing here.
            break;
        }
    }
    if (relative.size() != strings)
        return std::nullopt;
    // A relative fret of 1 lies at the base fret itself: base 3 turns 1 3 3 2 1 1 into 3 5 5 4 3
    // 3. Open and muted strings do not move.
    for (int fret : relative)
        diagram.frets.append(fret > 0 ? fret + base - 1 : fret);
    // An incomplete list of fingers is dropped, which leaves them unknown but the shape valid.
    if (fingers.size() == strings)
        diagram.fingers = QList<int>(fingers.begin(), fingers.end());
    // An x or -1 among the fingers becomes 0, and numbers above 4 become 4.
    for (int& finger : diagram.fingers)
        finger = std::clamp(finger, 0, fingerCount);
    return diagram;
}

} // namespace melodrix
