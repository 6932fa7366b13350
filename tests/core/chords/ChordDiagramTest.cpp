/*
 * Holds the chord finder to known guitar shapes, to fixed judgements on what one hand can play,
 * and to a property checked over thousands of generated chord names. A name goes through
 * parseChord, the resulting symbol through findDiagram, and the diagram's frets then go either to
 * a literal string or to faultOf, which works out the sounding notes from the tuning without
 * asking the finder. The generated tests share one list of root spellings, and the largest takes
 * its qualities from what the recogniser accepts. The last test reads written chord definitions
 * into the same kind of diagram.
 */
#include "core/chords/ChordDiagram.h"

#include "ChordCheck.h"

#include <QSet>

#include <bit>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>

using namespace melodrix;
using namespace melodrix::check;

namespace {

// Every quality the chord-line recogniser accepts from a family and up to two of these
// elements (and a sample of three), each over every root spelling.
QStringList acceptedQualities()
{
    // The empty family lets an element stand directly after the root, as in C7 or Cmaj7.
    const QStringList families
        = { QString(), QStringLiteral("m"), QStringLiteral("min"), QStringLiteral("mi"), QStringLiteral("+") };
    const QStringList elements = { QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
        QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("11"), QStringLiteral("13"), QStringLiteral("69"),
        QStringLiteral("maj"), QStringLiteral("maj7"), QStringLiteral("maj9"), QStringLiteral("maj11"),
        QStringLiteral("maj13"), QStringLiteral("M"), QStringLiteral("M7"), QStringLiteral("Maj7"),
        QStringLiteral("dim"), QStringLiteral("dim7"), QStringLiteral("aug"), QStringLiteral("aug7"),
        QStringLiteral("sus"), QStringLiteral("sus2"), QStringLiteral("sus4"), QStringLiteral("add2"),
        QStringLiteral("add4"), QStringLiteral("add6"), QStringLiteral("add9"), QStringLiteral("add11"),
        QStringLiteral("add13"), QStringLiteral("b5"), QStringLiteral("#5"), QStringLiteral("+5"), QStringLiteral("-5"),
        QStringLiteral("b9"), QStringLiteral("#9"), QStringLiteral("-9"), QStringLiteral("+9"), QStringLiteral("#11"),
        QStringLiteral("+11"), QStringLiteral("b13"), QStringLiteral("-13"), QStringLiteral("-7"), QStringLiteral("/9"),
        QStringLiteral("/6"), QStringLiteral("°"), QStringLiteral("ø"), QStringLiteral("(9)"), QStringLiteral("(b9)"),
        QStringLiteral("(#9)"), QStringLiteral("(11)"), QStringLiteral("(#11)"), QStringLiteral("(13)"),
        QStringLiteral("(b13)"), QStringLiteral("(add9)"), QStringLiteral("(maj7)"), QStringLiteral("(b5)"),
        QStringLiteral("(7)"), QStringLiteral("(b9,13)") };
    // A set, because different pieces can join to the same text: "6" and "9" give "69", which is
    // also an element of its own.
    QSet<QString> qualities;
    // C stands in for the other roots here. Only the quality is stored, and the property test
    // asserts that it parses after each spelling in roots as well.
    const auto keep = [&](const QString& q) {
        if (parseChord(QStringLiteral("C") + q))
            qualities.insert(q);
    };
    for (const QString& family : families) {
        keep(family);
        for (const QString& a : elements) {
            keep(family + a);
            for (const QString& b : elements)
                keep(family + a + b);
        }
    }
    // All triples would be far too many, so 3000 are drawn, 600 for each of the five families. The
    // fixed seed makes a failing name come up again on the next run of the same build.
    std::mt19937 random(24);
    std::uniform_int_distribution<qsizetype> pick(0, elements.size() - 1);
    for (int n = 0; n < 3000; ++n)
        keep(families[n % families.size()] + elements[pick(random)] + elements[pick(random)] + elements[pick(random)]);
    // QSet has no stable order between runs, so sorting keeps the failures in a comparable order.
    QStringList sorted(qualities.begin(), qualities.end());
    sorted.sort();
    return sorted;
}

// Seventeen spellings of twelve pitches: the five notes between the naturals appear both as sharp
// and as flat.
const QStringList roots = { QStringLiteral("C"), QStringLiteral("C#"), QStringLiteral("Db"), QStringLiteral("D"),
    QStringLiteral("D#"), QStringLiteral("Eb"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("F#"),
    QStringLiteral("Gb"), QStringLiteral("G"), QStringLiteral("G#"), QStringLiteral("Ab"), QStringLiteral("A"),
    QStringLiteral("A#"), QStringLiteral("Bb"), QStringLiteral("B") };

} // namespace

TEST(ChordDiagram, FindsTheStandardOpenAndBarreShapes)
{
    // Frets read from the lowest string to the highest, x for a muted one. Many fingerings sound
    // the same chord, so comparing whole strings pins the finder's choice among them and not just
    // its correctness. A change in its ranking shows up here first.
    const std::pair<const char16_t*, const char*> shapes[] = {
        { u"C", "x32010" },
        { u"A", "x02220" },
        { u"G", "320003" },
        { u"E", "022100" },
        { u"D", "xx0232" },
        { u"Am", "x02210" },
        { u"Em", "022000" },
        { u"Dm", "xx0231" },
        { u"E7", "020100" },
        { u"A7", "x02020" },
        { u"Bm", "x24432" },
        // Barre forms over open strings that happen to fit, full shapes over partial ones.
        { u"Bb", "x13331" },
        { u"F", "133211" },
        { u"F#m", "244222" },
        { u"C#m", "x46654" },
        { u"Eb", "x68886" },
        { u"Cadd9", "x32030" },
        { u"F#m7b5", "2x221x" },
        { u"Gsus4", "330013" },
        { u"Fmaj7", "xx3210" },
        { u"Bdim", "x2343x" },
    };
    for (const auto& [name, frets] : shapes) {
        const auto diagram = findDiagram(*parseChord(name), Instrument::guitar());
        // ASSERT leaves the test at once, so the next line never dereferences an empty result.
        ASSERT_TRUE(diagram) << str(QString::fromUtf16(name));
        EXPECT_EQ(str(fretText(diagram->frets)), frets) << str(QString::fromUtf16(name));
    }
}

TEST(ChordDiagram, DrawsFingersAndTheFretAtTheTop)
{
    const auto c = findDiagram(*parseChord(u"C"), Instrument::guitar());
    // One entry per string, 0 where no finger is needed: in x32010 the muted and the two open
    // strings get 0, and frets 3, 2 and 1 get fingers 3, 2 and 1.
    EXPECT_EQ(c->fingers, (QList<int> { 0, 3, 2, 0, 1, 0 }));
    EXPECT_EQ(c->baseFret(), 1);
    const ChordDiagram high { QString(), { -1, 7, 9, 9, 9, 7 }, {} };
    EXPECT_EQ(high.baseFret(), 7);
    EXPECT_TRUE(isPlayable(high)); // a barre at 7 and three fingers
    // Frets 1 to 5 differ by 4, one more than the reach of 3 that oneHandHolds grants.
    EXPECT_FALSE(isPlayable({ QString(), { 1, 3, 3, 2, 1, 5 }, {} })); // five frets apart
    // The open string lies outside the barre, which runs from the second string to the last, so it
    // can still ring.
    EXPECT_TRUE(isPlayable({ QString(), { 0, 2, 3, 2, 3, 2 }, {} })); // a barre at 2 and two fingers
    // Same fret throughout and an open string in between, yet four notes need no barre. The next
    // line adds a fifth and so forces one across the open string.
    EXPECT_TRUE(isPlayable({ QString(), { -1, 3, 0, 3, 3, 3 }, {} })); // four fingers
    EXPECT_FALSE(isPlayable({ QString(), { 3, 3, 0, 3, 3, 3 }, {} })); // an open string under the barre
    // The reach is fine, 5 - 2 = 3. Fret 2 occurs on a single string, so a barre there saves
    // nothing and five notes are left above it, where three are the limit.
    EXPECT_FALSE(isPlayable({ QString(), { 3, 4, 2, 4, 5, 3 }, {} })); // five fingers, no barre
}

// The property: every chord name that the chord-line recogniser accepts gets a fingering
// that sounds exactly its notes and that one hand can hold, whenever the instrument's
// strings can hold its required notes in one hand at all: on the guitar up to five of
// them (six and seven, as in C9(b9,13)#9, may find none), on the ukulele up to three (a
// four-note chord may need more than four frets there).
TEST(ChordDiagram, EveryAcceptedChordSoundsExactlyItsNotesAndIsPlayable)
{
    const QStringList qualities = acceptedQualities();
    // Guards against passing on an empty or shrunken list: more than 1500 qualities over 17 roots
    // and two instruments mean over 51,000 searches.
    ASSERT_GT(qualities.size(), 1500);
    int checked = 0;
    std::map<std::pair<int, int>, std::pair<int, int>> found; // (instrument, notes) -> (found, asked)
    for (const QString& quality : qualities) {
        for (const QString& root : roots) {
            const QString name = root + quality;
            const auto chord = parseChord(name);
            ASSERT_TRUE(chord) << str(name);
            const int notes = chordTones(*chord).requiredCount();
            for (const Instrument* instrument : { &Instrument::guitar(), &Instrument::ukulele() }) {
                const auto diagram = findDiagram(*chord, *instrument);
                // operator[] creates a missing entry with both counts at zero, and the reference
                // lets the increments reach the map.
                auto& [yes, asked] = found[{ int(instrument->kind), notes }];
                ++asked;
                // The note count up to which a missing shape is an error. A four-note chord may go
                // without one on the ukulele, while on the guitar it must have one.
                const int surely = instrument->kind == Instrument::Guitar ? 5 : 3;
                if (!diagram) {
                    EXPECT_GT(notes, surely) << "no shape for " << str(name) << " on " << int(instrument->kind);
                    continue;
                }
                ++yes;
                ++checked;
                // faultOf answers with a reason, so comparing with the empty string puts that
                // reason into the failure message. A shape found beyond the sure count is held to
                // the same check.
                EXPECT_EQ(faultOf(*diagram, *chord, *instrument), std::string())
                    << str(name) << " " << str(fretText(diagram->frets));
            }
        }
    }
    // A report for the reader that asserts nothing. The map's key order groups it by instrument,
    // then by number of notes.
    for (const auto& [key, counts] : found) {
        std::cout << (key.first == Instrument::Guitar ? "guitar" : "ukulele") << ", " << key.second
                  << " notes: " << counts.first << " of " << counts.second << " names have a shape\n";
    }
    RecordProperty("fingerings", checked);
}

TEST(ChordDiagram, SlashBassesLieOnTheLowestSoundingString)
{
    // Eight qualities over 17 roots and 17 basses give 2312 names, including a bass equal to the
    // root and basses foreign to the chord. For C/F#, notesOf adds pitch 6 to both masks, so the
    // foreign note is demanded instead of reported as a fault.
    const QStringList qualities = { QString(), QStringLiteral("m"), QStringLiteral("7"), QStringLiteral("m7"),
        QStringLiteral("maj7"), QStringLiteral("sus4"), QStringLiteral("add9"), QStringLiteral("6") };
    for (const QString& quality : qualities) {
        for (const QString& root : roots) {
            for (const QString& bass : roots) {
                const QString name = root + quality + u'/' + bass;
                const auto chord = parseChord(name);
                ASSERT_TRUE(chord) << str(name);
                const auto diagram = findDiagram(*chord, Instrument::guitar());
                ASSERT_TRUE(diagram) << str(name);
                EXPECT_EQ(faultOf(*diagram, *chord, Instrument::guitar()), std::string())
                    << str(name) << " " << str(fretText(diagram->frets));
            }
        }
    }
}

TEST(ChordDiagram, ReadsChordProDefinitions)
{
    const auto am = parseDefine(u"Am base-fret 1 frets x 0 2 2 1 0");
    ASSERT_TRUE(am);
    EXPECT_EQ(am->name, QStringLiteral("Am"));
    EXPECT_EQ(am->frets, (QList<int> { -1, 0, 2, 2, 1, 0 }));
    // A definition without fingers leaves the list empty, not filled with zeros.
    EXPECT_TRUE(am->fingers.isEmpty());

    // Frets count from the base fret; fingers come along; "N" mutes too.
    const auto bb = parseDefine(u"Eb: base-fret 6 frets N 1 3 3 3 1 fingers 0 1 2 3 4 1");
    ASSERT_TRUE(bb);
    // Fret 1 of the diagram is the base fret itself, so a written 3 becomes 6 + 3 - 1 = 8.
    EXPECT_EQ(bb->frets, (QList<int> { -1, 6, 8, 8, 8, 6 }));
    EXPECT_EQ(bb->fingers, (QList<int> { 0, 1, 2, 3, 4, 1 }));
    EXPECT_TRUE(soundsChord(*bb, chordTones(*parseChord(u"Eb")), Instrument::guitar()));

    // The second argument is the number of strings expected. Without a base-fret the numbers are
    // taken as they stand.
    const auto uke = parseDefine(u"C frets 0 0 0 3", 4);
    ASSERT_TRUE(uke);
    EXPECT_EQ(uke->frets, (QList<int> { 0, 0, 0, 3 }));

    EXPECT_FALSE(parseDefine(u"Am base-fret 1 frets x 0 2 2")); // four frets for six strings
    // A base fret that is no number rejects the whole definition and does not fall back to 1.
    EXPECT_FALSE(parseDefine(u"Am base-fret zero frets x 0 2 2 1 0"));
    EXPECT_FALSE(parseDefine(u"Am copy Amin"));
    EXPECT_FALSE(parseDefine(u""));
}
