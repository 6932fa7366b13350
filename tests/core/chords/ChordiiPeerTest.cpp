/*
 * Checks the guitar voicings that findDiagram picks against the dictionary printed by an installed
 * chordii program. Both tests get its definitions from chordiiDefinitions, turn them into shapes
 * with parseDefine and judge both sides with faultOf; they skip when the program is absent. A
 * fault in our voicing fails the test, while a fault in chordii's is only counted and reported.
 * Each test builds its report in a string, then writes it to a file in the working folder and to
 * standard output. The tests share no state, so they can run in either order.
 */
#include "ChordCheck.h"
#include "core/chords/ChordDiagram.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <bit>
#include <gtest/gtest.h>

using namespace melodrix;
using namespace melodrix::check;

namespace {

// Bit n of the mask stands for the pitch n semitones above C, so 0x91 (bits 0, 4 and 7) gives "C E
// G". Names come out in order from C upwards, not from the chord's root, and black keys are always
// spelled as sharps. A mask of 0 gives an empty string.
QString pitchNames(std::uint16_t pitches)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    QStringList out;
    for (int n = 0; n < 12; ++n) {
        if (pitches & (1u << n))
            out.append(QString::fromLatin1(names[n]));
    }
    return out.join(u' ');
}

// The definitions of chordii's dictionary (`chordii --dump-chords-text`), each as it stands
// after "define"; nothing when chordii is not installed.
std::optional<QStringList> chordiiDefinitions()
{
    const QString chordii = QStandardPaths::findExecutable(QStringLiteral("chordii"));
    if (chordii.isEmpty())
        return std::nullopt;
    const test::ProcessResult dump = test::runProcess(chordii, { QStringLiteral("--dump-chords-text") }, {}, {}, 30000);
    // EXPECT lets the function go on, so a failed run still returns whatever definitions were
    // printed, possibly an empty list. That differs from nullopt, which makes the tests skip.
    EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    // The pattern is anchored, so the line is trimmed before matching to drop indentation and a
    // trailing carriage return. The lazy group ends at the first closing brace.
    static const QRegularExpression define(QStringLiteral("^\\{define\\s+(.*?)\\}"));
    QStringList definitions;
    for (const QString& line : QString::fromLocal8Bit(dump.out).split(u'\n')) {
        const auto match = define.match(line.trimmed());
        if (match.hasMatch())
            definitions.append(match.captured(1));
    }
    return definitions;
}

} // namespace

// chordii's chord dictionary is a peer, not an oracle: each of its guitar voicings is
// held to the same strict check as ours, and where the two sound different notes the
// report says which one sounds the chord. The report goes to chordii-peer.txt in the
// test's working folder.
TEST(ChordiiPeer, OurVoicingsSoundEveryChordItsDictionaryNames)
{
    const std::optional<QStringList> definitions = chordiiDefinitions();
    if (!definitions)
        GTEST_SKIP() << "chordii is not installed (scripts/install-deps.sh installs it)";
    int voicings = 0, unrecognised = 0, sameNotes = 0, identical = 0, peerRight = 0, differ = 0;
    QString report;
    QTextStream out(&report);
    for (const QString& definition : *definitions) {
        const auto theirs = parseDefine(definition);
        // ASSERT leaves the test at once, because the lines below dereference the shape; no report
        // is written in that case.
        ASSERT_TRUE(theirs) << str(definition);
        ++voicings;
        const auto chord = parseChord(theirs->name);
        // A name parseChord refuses is reported but is not a failure. A full run therefore keeps
        // voicings = unrecognised + sameNotes + differ.
        if (!chord) {
            ++unrecognised;
            out << theirs->name << ": not a chord name the chord lines accept (chordii " << fretText(theirs->frets)
                << ")\n";
            continue;
        }
        const auto ours = findDiagram(*chord, Instrument::guitar());
        ASSERT_TRUE(ours) << str(theirs->name);
        const std::string ourFault = faultOf(*ours, *chord, Instrument::guitar());
        EXPECT_EQ(ourFault, std::string()) << str(theirs->name);
        const std::string theirFault = faultOf(*theirs, *chord, Instrument::guitar());
        // Counted before the split into same and different notes, so peerRight covers both groups.
        peerRight += theirFault.empty() ? 1 : 0;
        const std::uint16_t theirNotes = soundedPitches(*theirs, Instrument::guitar());
        const std::uint16_t ourNotes = soundedPitches(*ours, Instrument::guitar());
        // The masks carry no order: C E G over a C bass and over an E bass are both 0x91.
        // Comparing the lowest pitch as well tells such inversions apart.
        const bool sameBass = lowestPitch(*theirs, Instrument::guitar()) == lowestPitch(*ours, Instrument::guitar());
        if (theirNotes == ourNotes && sameBass) {
            ++sameNotes;
            identical += theirs->frets == ours->frets ? 1 : 0;
            if (!theirFault.empty())
                out << theirs->name << ": same notes, but chordii " << fretText(theirs->frets) << " -> "
                    << QString::fromStdString(theirFault) << "; ours " << fretText(ours->frets) << " -> right\n";
            continue;
        }
        ++differ;
        const Notes notes = notesOf(*chord);
        // Only the optional notes follow "may add": with must 0x91 and may 0x95 the difference is
        // 0x04, printed as "(C E G, may add D)". The cast is needed because the bit operators
        // promote to int.
        out << theirs->name << " (" << pitchNames(notes.must) << (notes.may != notes.must ? ", may add " : "")
            << pitchNames(std::uint16_t(notes.may & ~notes.must)) << "): chordii " << fretText(theirs->frets)
            << " sounds " << pitchNames(theirNotes) << " -> "
            << (theirFault.empty() ? QStringLiteral("right") : QString::fromStdString(theirFault)) << "; ours "
            << fretText(ours->frets) << " sounds " << pitchNames(ourNotes) << " -> "
            << (ourFault.empty() ? QStringLiteral("right") : QString::fromStdString(ourFault)) << "\n";
    }
    out << "\nvoicings " << voicings << ", not recognised " << unrecognised << ", chordii right " << peerRight
        << ", same notes (and bass) " << sameNotes << ", identical " << identical << ", different notes " << differ
        << "\n";
    QFile file(QStringLiteral("chordii-peer.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(report.toUtf8());
    std::cout << report.toStdString();
    // Without this floor an empty or cut-off dump would pass, since the loop would have little or
    // nothing to check.
    EXPECT_GE(voicings, 300);
    RecordProperty("voicings", voicings);
    RecordProperty("sameNotes", sameNotes);
    RecordProperty("identical", identical);
}

// The common chords of every key (twelve roots, twelve qualities) against chordii's
// dictionary, where it holds the chord under one of its spellings and its voicing passes
// the strict check: how many of our shapes are the very same fingering. The list goes to
// chordii-common.txt; docs/shapes-and-chordii.md tells why the others differ.
TEST(ChordiiPeer, CommonChordsOfEveryKeyAgainstItsDictionary)
{
    const std::optional<QStringList> definitions = chordiiDefinitions();
    if (!definitions)
        GTEST_SKIP() << "chordii is not installed (scripts/install-deps.sh installs it)";
    // Keyed by the name exactly as chordii spells it. When a name is defined more than once,
    // insert replaces the earlier shape and the last one stays.
    QHash<QString, ChordDiagram> dictionary;
    for (const QString& definition : *definitions) {
        if (const auto shape = parseDefine(definition))
            dictionary.insert(shape->name, *shape);
    }
    // The first spelling names our chord and the report line; the others serve only to look the
    // chord up. The same holds for the qualities, where the empty string makes a plain "C".
    const QList<QStringList> roots = { { "C" }, { "C#", "Db" }, { "D" }, { "Eb", "D#" }, { "E" }, { "F" },
        { "F#", "Gb" }, { "G" }, { "Ab", "G#" }, { "A" }, { "Bb", "A#" }, { "B" } };
    const QList<QStringList> qualities = { { "", "maj" }, { "m", "min" }, { "7" }, { "m7" }, { "maj7" }, { "sus2" },
        { "sus4", "sus" }, { "add9", "(add9)" }, { "6" }, { "m6" }, { "dim" }, { "+", "aug" } };
    int chords = 0, held = 0, passing = 0, identical = 0;
    QString report;
    QTextStream out(&report);
    for (const QStringList& root : roots) {
        for (const QStringList& quality : qualities) {
            ++chords;
            const QString name = root.front() + quality.front();
            // The result of parseChord is dereferenced unchecked, so each first root joined to
            // each first quality must be a name it accepts.
            const auto ours = findDiagram(*parseChord(name), Instrument::guitar());
            ASSERT_TRUE(ours) << str(name);
            EXPECT_EQ(faultOf(*ours, *parseChord(name), Instrument::guitar()), std::string()) << str(name);
            std::optional<ChordDiagram> theirs;
            for (const QString& r : root) {
                for (const QString& q : quality) {
                    // The first hit is kept, with all qualities tried on one root before the next:
                    // for C# minor the order is C#m, C#min, Dbm, Dbmin.
                    if (!theirs && dictionary.contains(r + q))
                        theirs = dictionary.value(r + q);
                }
            }
            if (!theirs) {
                out << name << ": ours " << fretText(ours->frets) << "; not in chordii's dictionary\n";
                continue;
            }
            ++held;
            // Judged against the chord under our spelling, even when the shape was found under
            // another one.
            const std::string fault = faultOf(*theirs, *parseChord(name), Instrument::guitar());
            if (!fault.empty()) {
                out << name << ": ours " << fretText(ours->frets) << "; chordii " << fretText(theirs->frets) << " ("
                    << theirs->name << ") fails: " << QString::fromStdString(fault) << "\n";
                continue;
            }
            // Shapes that fail the check never get here, so the counts narrow: chords >= held >=
            // passing >= identical.
            ++passing;
            const bool same = theirs->frets == ours->frets;
            identical += same ? 1 : 0;
            out << name << ": ours " << fretText(ours->frets) << "; chordii " << fretText(theirs->frets) << " ("
                << theirs->name << ")" << (same ? " identical" : "") << "\n";
        }
    }
    out << "\nchords " << chords << ", in chordii's dictionary " << held << ", passing the strict check " << passing
        << ", identical " << identical << "\n";
    QFile file(QStringLiteral("chordii-common.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(report.toUtf8());
    std::cout << report.toStdString();
    // Twelve roots times twelve qualities; a row added to or dropped from either table must change
    // this number too.
    EXPECT_EQ(chords, 144);
    RecordProperty("identical", identical);
}
