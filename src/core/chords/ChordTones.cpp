/*
 * Turns the quality of a chord, such as "m7b5", into two sets of intervals: those that must sound
 * and those that may. A QualityReader walks the text from left to right: readFamily() takes a
 * leading minor, "ma" or "+", then element() repeats until the text ends or something is not
 * understood, and what was read by then is kept. Elements only note the third, fifth, seventh,
 * extension and added tones; a later third, fifth or seventh replaces an earlier one. tones()
 * weighs these notes together at the end, chordTones() adds the slash bass, and pitchesOf() shifts
 * intervals onto the root.
 */
#include "ChordTones.h"

#include <algorithm>
#include <bit>

namespace melodrix {

namespace {

    // Sus2 and Sus4 stand in place of the third, and None leaves it out, so exactly one case is
    // turned into an interval in tones().
    enum class Third { Major, Minor, Sus2, Sus4, None };
    enum class Fifth { Perfect, Flat, Sharp };

    // Semitones above the root. The diminished seventh shares its bit with a sixth.
    constexpr int minorSeventh = 10;
    constexpr int majorSeventh = 11;
    constexpr int diminishedSeventh = 9;

    // Wraps into one octave, below zero too, so callers may pass sums such as n + root: 14 gives
    // bit 2.
    std::uint16_t bit(int interval)
    {
        return std::uint16_t(1u << (((interval % 12) + 12) % 12));
    }

    // Reads a quality as parseChord() accepts it, one element after the other, and keeps
    // what each says about the chord's tones.
    class QualityReader {
    public:
        // Keeps only a view, so the string must outlive the reader.
        explicit QualityReader(QStringView quality)
            : m_s(quality)
        {
        }

        ChordTones read(int root)
        {
            // Must run first and once: a leading "m" or "+" means something else than the same
            // sign further on. "C+7" is an augmented chord with a minor seventh, while in "Cm+7"
            // the "+" raises the seventh to a major one.
            readFamily();
            // Every element that returns true has moved m_i forward, so the loop ends.
            while (m_i < m_s.size() && element(false)) { }
            return tones(root);
        }

    private:
        bool startsWith(QStringView word) const { return m_s.sliced(m_i).startsWith(word); }

        // The chord degree at `at` (2 4 5 6 7 9 11 13 69), or -1; moves `at` past it.
        int degree(qsizetype& at) const
        {
            // Takes the whole run of digits or nothing: "13" is never read as 1 and 3, and "75" is
            // no degree. At most three digits are gathered; a further digit makes the run fail.
            // `at` stays put on failure, so the caller can try another reading.
            qsizetype end = at;
            int value = 0;
            while (end < m_s.size() && m_s[end].isDigit() && m_s[end].unicode() < 0x80 && end - at < 3)
                value = value * 10 + (m_s[end++].unicode() - u'0');
            if (end == at || (end < m_s.size() && m_s[end].isDigit()))
                return -1;
            static constexpr int degrees[] = { 2, 4, 5, 6, 7, 9, 11, 13, 69 };
            if (std::find(std::begin(degrees), std::end(degrees), value) == std::end(degrees))
                return -1;
            at = end;
            return value;
        }

        void readFamily()
        {
            // Left for wordElement(), which reads "maj" anywhere in the quality. Without this
            // return the "m" below would make the chord minor.
            if (startsWith(u"maj"))
                return;
            if (startsWith(u"ma") && m_i + 2 < m_s.size() && m_s[m_i + 2].isDigit()) {
                m_i += 2;
                // Remembered until element() reads the degree that follows, so "ma7" gets the
                // major seventh.
                m_majorNext = true;
                return;
            }
            // Longest first: taking "m" from "min7" would leave "in7", which no element reads, and
            // the 7 would be lost.
            for (QStringView word : { u"min", u"mi", u"m" }) {
                if (startsWith(word)) {
                    m_i += word.size();
                    setThird(Third::Minor);
                    return;
                }
            }
            if (startsWith(u"+")) {
                ++m_i;
                m_fifth = Fifth::Sharp;
                m_shaped = true;
            }
        }

        void setThird(Third third)
        {
            m_third = third;
            m_shaped = true;
        }

        // The flag outlasts this call because the 7 may come later, with other elements between.
        // Only a plain 7 looks at it.
        void diminish()
        {
            setThird(Third::Minor);
            m_fifth = Fifth::Flat;
            m_diminished = true;
        }

        // Added tones gather in a set of their own and do not displace the third, fifth or
        // seventh, so "add9" keeps the third.
        void add(int interval)
        {
            m_added |= bit(interval);
            m_shaped = true;
        }

        void setSeventh(int interval)
        {
            m_seventh = interval;
            m_shaped = true;
        }

        // The interval of a degree as an added or altered tone.
        static int natural(int d)
        {
            // Tensions are folded into the octave: 9 and 2 both give 2, 11 and 4 give 5, 13 and 6
            // give 9. alter() then shifts by one, so #11 becomes 6 and b13 becomes 8.
            switch (d) {
            case 2:
            case 9:
                return 2;
            case 4:
            case 11:
                return 5;
            case 5:
                return 7;
            case 6:
            case 13:
                return 9;
            default:
                return minorSeventh; // 7: in a chord symbol the seventh is the minor one
            }
        }

        // Adds the tone alone. Unlike applyDegree(), a 9, 11 or 13 brings no seventh with it:
        // "C(9)" gets 2 but not 10.
        void addDegree(int d)
        {
            if (d == 69) {
                add(9);
                add(2);
            } else if (d == 7) {
                setSeventh(m_diminished ? diminishedSeventh : minorSeventh);
            } else {
                add(natural(d));
            }
        }

        void alter(int d, int by)
        {
            // An altered fifth replaces the fifth and an altered seventh sets the seventh; other
            // degrees join the added tones, so b9 and #9 can stand in one chord, as 1 and 3.
            if (d == 5) {
                m_fifth = by < 0 ? Fifth::Flat : Fifth::Sharp;
                m_shaped = true;
            } else if (d == 7) {
                setSeventh(by < 0 ? minorSeventh : majorSeventh);
            } else if (d == 69) {
                add(9);
                add(2 + by);
            } else {
                add(natural(d) + by);
            }
        }

        // A bare degree, or one behind maj, M, dim or aug.
        void applyDegree(int d, bool major, bool inParentheses)
        {
            // A 7 in parentheses is still the chord's seventh and takes the common path below.
            if (inParentheses && d != 7) {
                addDegree(d);
                return;
            }
            switch (d) {
            case 2:
                add(2);
                break;
            case 4:
                setThird(Third::Sus4);
                break;
            case 5:
                // A 5 means "no third" only when nothing has shaped the chord yet. In "C+5" the
                // "+" has already set the fifth, and the 5 changes nothing.
                if (!m_shaped && m_fifth == Fifth::Perfect)
                    setThird(Third::None);
                break;
            case 6:
                add(9);
                break;
            case 69:
                add(9);
                add(2);
                break;
            default: // 7 9 11 13
                // A 9, 11 or 13 implies a seventh but keeps one already set, while a written 7
                // sets it anew. "C9" gives 10 with extension 9, "Cmaj9" gives 11, and "Cdim7"
                // gives 9.
                if (major)
                    setSeventh(majorSeventh);
                else if (d == 7 || m_seventh < 0)
                    setSeventh(m_diminished && d == 7 ? diminishedSeventh : minorSeventh);
                if (d != 7)
                    m_extension = std::max(m_extension, d);
            }
        }

        // Reads one element at m_i and tells whether it did. A bare degree is tried first, then
        // words, then signs.
        bool element(bool inParentheses)
        {
            if (m_i >= m_s.size())
                return false;
            // Taken before m_i moves; markElement() needs it to tell a leading "-" from one inside
            // the quality.
            const bool first = m_i == 0;
            qsizetype at = m_i;
            if (const int d = degree(at); d >= 0) {
                m_i = at;
                // The exchange clears the flag, so "ma" colours just the degree right behind it.
                applyDegree(d, std::exchange(m_majorNext, false), inParentheses);
                return true;
            }
            return wordElement() || markElement(first);
        }

        // maj, dim, aug, sus and add, each with the degree after it.
        bool wordElement()
        {
            // "M" comes last, or "Maj7" would lose its "M" and stop at "aj7".
            for (QStringView word : { u"maj", u"Maj", u"MAJ", u"M" }) {
                if (startsWith(word)) {
                    m_i += word.size();
                    qsizetype at = m_i;
                    if (const int d = degree(at); d >= 0) {
                        m_i = at;
                        applyDegree(d, true, false);
                    }
                    m_shaped = true;
                    return true;
                }
            }
            // The fifth is set before the degree is applied, so "dim7" finds m_diminished and gets
            // 9 instead of 10.
            if (startsWith(u"dim") || startsWith(u"aug")) {
                const bool dim = startsWith(u"dim");
                m_i += 3;
                if (dim)
                    diminish();
                else
                    m_fifth = Fifth::Sharp;
                m_shaped = true;
                qsizetype at = m_i;
                if (const int d = degree(at); d >= 0) {
                    m_i = at;
                    applyDegree(d, false, false);
                }
                return true;
            }
            // The digit is optional, and a bare "sus" counts as sus4. Only the third changes:
            // "C7sus4" keeps its seventh and gives 0, 5, 10 and an optional 7.
            if (startsWith(u"sus")) {
                m_i += 3;
                if (m_i < m_s.size() && m_s[m_i] == u'2') {
                    ++m_i;
                    setThird(Third::Sus2);
                } else {
                    if (m_i < m_s.size() && m_s[m_i] == u'4')
                        ++m_i;
                    setThird(Third::Sus4);
                }
                return true;
            }
            qsizetype at = m_i + 3;
            if (startsWith(u"add")) {
                // m_i moves only once a degree is found, so "add" without one ends the reading.
                if (const int d = degree(at); d >= 0) {
                    m_i = at;
                    addDegree(d);
                    return true;
                }
            }
            return false;
        }

        // A sign before a degree (#, b, +, -, /), °, ø, or degrees in parentheses.
        bool markElement(bool first)
        {
            const char16_t c = m_s[m_i].unicode();
            qsizetype at = m_i + 1;
            if (c == u'#' || c == u'b' || c == u'+' || c == u'-' || c == u'/') {
                const int d = degree(at);
                if (d < 0)
                    return false;
                m_i = at;
                // A slash adds the bare tone, so "6/9" gives 9 and 2 without a seventh. A leading
                // "-" means minor except before 2, 4 and 5: "C-5" has a flat fifth. In "C7-9" the
                // "-" is not leading and lowers the 9 to 1.
                if (c == u'/')
                    addDegree(d);
                else if (c == u'-' && first && d != 2 && d != 4 && d != 5) {
                    setThird(Third::Minor); // "C-7": a minor seventh chord
                    applyDegree(d, false, false);
                } else
                    alter(d, c == u'#' || c == u'+' ? 1 : -1);
                return true;
            }
            if (c == u'°') {
                ++m_i;
                diminish();
                return true;
            }
            if (c == u'ø') {
                ++m_i;
                setThird(Third::Minor);
                // The minor seventh belongs to the sign itself, and with m_diminished off a 7
                // written after it stays minor: "Cø7" equals "Cø".
                m_fifth = Fifth::Flat;
                setSeventh(minorSeventh);
                m_diminished = false;
                return true;
            }
            if (c == u'(') {
                ++m_i;
                // Runs the ordinary elements up to the closing bracket, with commas between them
                // optional. At the end of the text the loop stops too, and m_i then passes the
                // size by one, so positions are compared with < and >=.
                while (m_i < m_s.size() && m_s[m_i] != u')') {
                    if (m_s[m_i] == u',') {
                        ++m_i;
                        continue;
                    }
                    if (!element(true))
                        return false;
                }
                ++m_i;
                return true;
            }
            return false;
        }

        // Decides what must sound only after all elements are read, since the role of the fifth
        // depends on how many other tones there are.
        ChordTones tones(int root) const
        {
            ChordTones t;
            t.root = root;
            std::uint16_t required = bit(0);
            std::uint16_t optional = 0;
            switch (m_third) {
            case Third::Major:
                (m_extension == 11 ? optional : required) |= bit(4);
                break;
            case Third::Minor:
                required |= bit(3);
                break;
            case Third::Sus2:
                required |= bit(2);
                break;
            case Third::Sus4:
                required |= bit(5);
                break;
            case Third::None:
                break;
            }
            if (m_seventh >= 0)
                required |= bit(m_seventh);
            // The highest extension is required and the tensions below it are optional or left
            // out. C13 gives 0, 4, 9, 10 required with 2 and 7 optional; Cm13 may sound the 5 as
            // well.
            switch (m_extension) {
            case 9:
                required |= bit(2);
                break;
            case 11:
                required |= bit(5);
                optional |= bit(2);
                break;
            case 13:
                required |= bit(9);
                optional |= bit(2);
                if (m_third != Third::Major)
                    optional |= bit(5);
                break;
            default:
                break;
            }
            required |= m_added;
            const std::uint16_t fifth = bit(m_fifth == Fifth::Flat ? 6 : m_fifth == Fifth::Sharp ? 8 : 7);
            // An altered fifth is what names the chord, so it must sound. A perfect one is
            // required only beside at most two other tones: C has 0 and 4 and needs the 7, C7 has
            // 0, 4 and 10 and may drop it.
            if (m_fifth != Fifth::Perfect || std::popcount(unsigned(required | optional)) <= 2)
                required |= fifth;
            else
                optional |= fifth;
            t.required = required;
            // Keeps the sets disjoint: in "C13sus4" the 5 is in both and counts as required.
            t.optional = std::uint16_t(optional & ~required);
            return t;
        }

        QStringView m_s;
        qsizetype m_i = 0;
        Third m_third = Third::Major;
        Fifth m_fifth = Fifth::Perfect;
        int m_seventh = -1;
        int m_extension = 0;
        std::uint16_t m_added = 0;
        bool m_diminished = false;
        bool m_majorNext = false; // "ma" before a degree
        // Read only by applyDegree(), to tell "C5" from a 5 inside a larger chord.
        bool m_shaped = false; // anything beyond the plain major triad was read
    };

} // namespace

int ChordTones::requiredCount() const
{
    // Counts pitch classes with the bass merged in: C/E needs 3, C/D needs 4.
    return std::popcount(unsigned(requiredPitches()));
}

std::uint16_t pitchesOf(std::uint16_t intervals, int root)
{
    std::uint16_t pitches = 0;
    for (int n = 0; n < 12; ++n) {
        if (intervals & (1u << n))
            pitches |= bit(n + root);
    }
    return pitches;
}

std::uint16_t ChordTones::allowedPitches() const
{
    // The bass is already a pitch class, so it is joined after the intervals have been moved to
    // the root.
    return std::uint16_t(pitchesOf(allowed(), root) | (bass >= 0 ? bit(bass) : 0));
}

std::uint16_t ChordTones::requiredPitches() const
{
    return std::uint16_t(pitchesOf(required, root) | (bass >= 0 ? bit(bass) : 0));
}

ChordTones chordTones(const ChordSymbol& chord)
{
    ChordTones tones = QualityReader(chord.quality).read(chord.root);
    tones.bass = chord.bass;
    return tones;
}

} // namespace melodrix
