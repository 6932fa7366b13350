/*
 * Checks how set lists are stored as text, how a folder keeps them, how edits are merged and how a
 * sheet is shown for playing. A SetList becomes bytes through writeSetFile and comes back through
 * readSetFile; SetFolder puts the same bytes in one file per set. gig() is the sample shared by
 * the format, folder and edit tests, so changing its titles, numbers or order changes what they
 * must expect. Each SetFolder test works in its own QTemporaryDir, so no file carries over from
 * one to the next.
 */
#include "core/sets/SetList.h"

#include "core/base/Error.h"
#include "core/sets/PlayedSheet.h"
#include "core/sets/SetEdit.h"
#include "core/text/ConflictCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

// Matches the folder name exactly, case included. A name that is not found gives a default
// Language, so a misspelt name shows up as a failed comparison and not as a crash.
Language language(const QString& folderName)
{
    for (const Language& l : lyricLanguages()) {
        if (l.folderName == folderName)
            return l;
    }
    return {};
}

// The odd characters are there for a purpose: colon, backslash and quotes must be escaped in a
// file name, and the tab in the second title must be escaped because tabs separate the fields. The
// third song runs past an hour and is the one with a tempo.
SetList gig()
{
    return { QStringLiteral("Sunday: evening \\ \"late\""),
        { { SheetKind::Chord, language(QStringLiteral("English")), QStringLiteral("Amazing Grace"), -3, 3, 220 },
            { SheetKind::Lyric, language(QStringLiteral("Indonesian")), QStringLiteral("Tab\there / What?"), 0, 0, 0 },
            { SheetKind::Chord, language(QStringLiteral("Indonesian")), QStringLiteral("Burung Kakatua"), 2, 0, 3725,
                96 } },
        5 };
}

std::string str(const QString& s)
{
    return s.toStdString();
}

} // namespace

// Checks the text itself before the round trip: a writer and a reader that agreed on some other
// format would pass the round trip alone.
TEST(SetFile, WritesPlainLinesAndReadsThemBack)
{
    const QByteArray bytes = writeSetFile(gig());
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.startsWith(u"# Melodrix set list"));
    // The fields are kind, language, title, transpose, capo and duration. 220 seconds is 3 * 60 +
    // 40, so it is written as 3:40.
    EXPECT_TRUE(text.contains(u"\nChord\tEnglish\tAmazing Grace\t-3\t3\t3:40\n"));
    // The tab inside the title comes out as a backslash and a t, so the field count stays right. A
    // duration of 0 leaves its field empty, but the tab before it stays.
    EXPECT_TRUE(text.contains(u"\nLyric\tIndonesian\tTab\\there / What?\t0\t0\t\n"));
    // 3725 is 3600 + 2 * 60 + 5, so the hour appears and the minutes are padded to two digits.
    EXPECT_TRUE(text.contains(u"\t1:02:05\t96\n")); // a tempo only where one is set
    EXPECT_TRUE(text.contains(u"\nDelay\t5\n"));
    EXPECT_EQ(readSetFile(bytes, QStringLiteral("gig.set")), gig());
    // CR LF line ends from another editor read the same.
    QByteArray crlf = bytes;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(readSetFile(crlf, QStringLiteral("gig.set")), gig());
}

// One bad line is enough to refuse the file: the reader throws and does not return the part it
// understood. Apart from the first, which has no name, the samples begin with a good Name line, so
// the refusal comes from the song line.
TEST(SetFile, RefusesAFileItCannotReadWhole)
{
    const char* bad[] = {
        "Chord\tEnglish\tA\t0\t0\t\n", // no name
        "Name\tX\nSong\tEnglish\tA\t0\t0\t\n", // no such page
        "Name\tX\nChord\tEnglish\tA\t0\t0\n", // a field short
        "Name\tX\nChord\tEnglish\tA\t12\t0\t\n", // shifted past an octave
        "Name\tX\nChord\tEnglish\tA\t0\t0\t3:75\n", // no such duration
        "Name\tX\nChord\tEnglish\tA\\q\t0\t0\t\n", // an unknown escape
        "Name\tX\nChord\t\tA\t0\t0\t\n", // no language
        "Name\tX\nChord\tEnglish\tA\t0\t0\t\t5\n", // a tempo too slow to count
        "Name\tX\nChord\tEnglish\tA\t0\t0\t\t96\t1\n", // a field too many
    };
    for (const char* text : bad) {
        try {
            // The path is not opened here, since the bytes are handed in; it is what the error
            // message must name.
            readSetFile(QByteArray(text), QStringLiteral("/sets/x.set"));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Error& e) {
            // The user has to learn which file is at fault, so the message must hold the file
            // name.
            EXPECT_TRUE(e.message().contains(u"x.set")) << str(e.message());
        }
    }
}

// The README shows a set file to copy: it must be one the program reads.
TEST(SetFile, ReadsTheExampleOfTheReadme)
{
    // MELODRIX_SOURCE_DIR has to be defined as a string literal by the build, because it is joined
    // to the path at compile time.
    QFile readme(QStringLiteral(MELODRIX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // Finds the code block by its opening fence and the first line of a set file together, so
    // other code blocks in the README are passed over.
    const qsizetype start = text.indexOf(u"```\n# Melodrix set list");
    ASSERT_GE(start, 0) << "the README shows no set file";
    const qsizetype end = text.indexOf(u"\n```", start + 4);
    ASSERT_GT(end, start);
    // Adding 4 skips the three backticks and their line end. The search for the closing fence
    // stops at the line end before it, which mid() therefore cuts off, so it is put back to end
    // the last line.
    const QString example = text.mid(start + 4, end - start - 4) + u'\n';
    const SetList set = readSetFile(example.toUtf8(), QStringLiteral("README.md"));
    EXPECT_EQ(set.name, QStringLiteral("Friday gig"));
    EXPECT_EQ(set.delay, 5);
    // Must be an ASSERT: the lines below index the entries and would run past the end of a shorter
    // list.
    ASSERT_EQ(set.entries.size(), 3);
    EXPECT_EQ(set.entries[0].seconds, 220);
    EXPECT_EQ(set.entries[0].tempo, 112);
    EXPECT_EQ(set.entries[1].transpose, -3);
    EXPECT_EQ(set.entries[1].capo, 3);
    EXPECT_EQ(set.entries[2].seconds, 0);
}

TEST(SetFile, ReadsDurations)
{
    // A result of -1 means no duration, while empty text is a valid 0. Spaces around the text are
    // ignored and a bare number counts as seconds. After a colon two digits below 60 are needed:
    // 1:02:30 gives 3600 + 120 + 30 = 3750, but 3:4 and 3:60 are refused.
    const std::pair<const char16_t*, int> cases[]
        = { { u"3:40", 220 }, { u" 0:05 ", 5 }, { u"95", 95 }, { u"1:02:30", 3750 }, { u"", 0 }, { u"3:4", -1 },
              { u"3:60", -1 }, { u"a:10", -1 }, { u"-1:00", -1 }, { u"1:2:3:4", -1 }, { u"3:", -1 } };
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(parseDuration(text), seconds) << str(QString::fromUtf16(text));
    EXPECT_EQ(durationText(220), QStringLiteral("3:40"));
    EXPECT_EQ(durationText(5), QStringLiteral("0:05"));
    EXPECT_EQ(durationText(0), QString());
}

TEST(SetFolder, SavesRenamesAndRemovesOneFileASet)
{
    QTemporaryDir home;
    const SetFolder folder(home.filePath(QStringLiteral("Sets")));
    SetList set = gig();
    folder.save(set); // makes the folder
    // Taken before the rename, so that the old path can still be checked afterwards.
    const QString file = folder.filePath(set.name);
    EXPECT_TRUE(QFile::exists(file));
    // Characters that file systems refuse become a percent sign and their hex code, as : becomes
    // %3A; spaces stay as they are.
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Sunday%3A evening %5C %22late%22.set"));
    EXPECT_EQ(folder.load(), QList<SetList> { set });

    folder.save({ QStringLiteral("another"), {} });
    // Names are compared without regard to case, since two sets differing only in case would share
    // one file on some systems.
    EXPECT_TRUE(folder.exists(QStringLiteral("ANOTHER")));
    EXPECT_EQ(folder.freeName(QStringLiteral("Another")), QStringLiteral("Another 2"));
    // Both refusals, a name already taken and a blank one, must come before the rename that
    // succeeds, which starts from the set still stored under its first name.
    EXPECT_THROW(folder.rename(set, QStringLiteral("Another")), Error);
    EXPECT_THROW(folder.rename(set, QStringLiteral("  ")), Error);

    folder.rename(set, QStringLiteral("Gig"));
    EXPECT_FALSE(QFile::exists(file));
    const QList<SetList> sets = folder.load();
    ASSERT_EQ(sets.size(), 2);
    // The order ignores case: by character code the capital G of "Gig" would come before the a of
    // "another".
    EXPECT_EQ(sets[0].name, QStringLiteral("another"));
    EXPECT_EQ(sets[1].name, QStringLiteral("Gig"));
    EXPECT_EQ(sets[1].entries, set.entries);

    folder.remove(QStringLiteral("Gig"));
    EXPECT_EQ(folder.load().size(), 1);
}

TEST(SetFolder, LeavesAFileItCannotReadAsItIsAndSaysSo)
{
    QTemporaryDir home;
    const SetFolder folder(home.path());
    folder.save(gig());
    QFile damaged(home.filePath(QStringLiteral("damaged.set")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("Name\tBroken\nChord\tEnglish\n");
    // Closing flushes the text to disk; without it load() could meet an empty file.
    damaged.close();
    QStringList unreadable;
    // The bad file does not stop the load: the good set is still returned and the other is
    // reported through the list.
    const QList<SetList> sets = folder.load(&unreadable);
    EXPECT_EQ(sets.size(), 1);
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_TRUE(unreadable[0].contains(u"damaged.set"));
    // 12 bytes for the Name line and 14 for the Chord line make 26, so a changed size would show
    // that load() had rewritten the file.
    EXPECT_EQ(damaged.size(), 26);
}

// A set may come from a program that knows more languages. The unknown name serves as both folder
// name and shown name, so writing the set again loses nothing.
TEST(SetFile, KeepsALanguageItDoesNotKnowByItsFolderName)
{
    const QByteArray bytes = "Name\tX\nLyric\tKlingon\tQapla\t0\t0\t\n";
    const SetList set = readSetFile(bytes, QStringLiteral("x.set"));
    ASSERT_EQ(set.entries.size(), 1);
    EXPECT_EQ(set.entries[0].language.folderName, QStringLiteral("Klingon"));
    EXPECT_EQ(set.entries[0].language.shownName, QStringLiteral("Klingon"));
    EXPECT_TRUE(writeSetFile(set).contains("\nLyric\tKlingon\tQapla\t0\t0\t\n"));
    // A known one is the pages' own.
    EXPECT_EQ(readSetFile("Name\tX\nLyric\tEnglish\tQapla\t0\t0\t\n", QStringLiteral("x.set")).entries[0].language,
        language(QStringLiteral("English")));
}

// What is saved can be read: a set of 80 000 songs (once refused when read again), and a
// set past the bound is refused before anything is written, naming the set.
TEST(SetFolder, SavesOnlyWhatItCanReadAgain)
{
    QTemporaryDir home;
    const SetFolder folder(home.path());
    SetList big { QStringLiteral("Long night"), {}, 0 };
    const SetEntry song { SheetKind::Chord, language(QStringLiteral("English")),
        QStringLiteral("A song with a title of a usual length"), -2, 2, 200 };
    // Each line takes 62 bytes, so 80000 of them make about 4.96 million, above the 4 MiB (4194304
    // bytes) checked below.
    big.entries.fill(song, 80000);
    folder.save(big);
    EXPECT_GT(QFileInfo(folder.filePath(big.name)).size(), 4 * 1024 * 1024);
    // value(0) gives an empty set if nothing was loaded, so a failure shows as a size of 0 and not
    // as a bad index.
    EXPECT_EQ(folder.load().value(0).entries.size(), 80000);

    SetList tooBig { QStringLiteral("Too long"), {}, 0 };
    const SetEntry longTitle { SheetKind::Chord, song.language, QString(1000, u'x'), 0, 0, 0 };
    // The division rounds down, so one more entry makes the titles alone longer than
    // largestSetFile, whatever its value.
    tooBig.entries.fill(longTitle, int(largestSetFile / 1000) + 1);
    try {
        folder.save(tooBig);
        ADD_FAILURE() << "saved a set it cannot read";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(u"\"Too long\" is too large")) << str(e.message());
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(tooBig.name)));
    // A line here is 1020 bytes: 1000 for the title and 20 for the other fields. At one entry per
    // 1100 bytes the file fills about 93 percent of the bound, which leaves room for the header
    // lines.
    tooBig.entries.resize(int(largestSetFile / 1100));
    folder.save(tooBig);
    EXPECT_EQ(folder.read(tooBig.name)->set, tooBig);
}

TEST(SetFolder, TellsConflictCopiesOfFileSyncToolsApart)
{
    // The marker counts, not the words: case and file ending do not matter, but a song title about
    // a sync conflict or a plain "(copy)" must not be taken for one.
    const std::pair<const char16_t*, bool> names[] = {
        { u"Gig.sync-conflict-20240101-101010-ABCDEF7.set", true },
        { u"Gig (conflicted copy 2024-01-01).set", true },
        { u"Gig (Ann's conflicted copy 2024-01-01).set", true },
        { u"Gig (Conflicted Copy).txt", true },
        { u"Gig.set", false },
        { u"Sync conflict blues.set", false },
        { u"Gig (copy).set", false },
    };
    for (const auto& [name, copy] : names)
        EXPECT_EQ(isConflictCopy(QString::fromUtf16(name)), copy) << str(QString::fromUtf16(name));

    QTemporaryDir home;
    const SetFolder folder(home.path());
    folder.save(gig());
    // The copy has the same bytes as the good set and could be read, so its name alone keeps it
    // out of the result.
    QFile::copy(folder.filePath(gig().name),
        home.filePath(QStringLiteral("Gig.sync-conflict-20240101-101010-ABCDEF7.set")));
    QStringList copies;
    EXPECT_EQ(folder.load(nullptr, &copies).size(), 1);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies[0].endsWith(u"ABCDEF7.set"));
}

// An edit made again on a set that someone else wrote since: each song is found by what
// it is, and what cannot be made is a conflict.
TEST(SetEdit, IsMadeAgainOnASetChangedElsewhere)
{
    // Must stay unchanged and in scope, since a, b and c below refer into its list. The variants
    // are copies, so editing them does not touch it.
    const SetList base = gig();
    const SetEntry& a = base.entries[0];
    const SetEntry& b = base.entries[1];
    const SetEntry& c = base.entries[2];
    SetEntry aMoved = a;
    aMoved.transpose = 1;
    SetEntry aOther = a;
    aOther.capo = 5;
    SetList withoutA = base;
    withoutA.entries.removeAt(0);
    SetList aChanged = base;
    aChanged.entries[0] = aOther;
    SetList cFirst = base;
    cFirst.entries.move(2, 0);
    SetList doubled = base;
    doubled.entries.append(a); // a b c a
    struct Case {
        const char* name;
        SetList theirs;
        SetEdit edit;
        MergeResult result;
        QList<SetEntry> after;
    };
    // The index in an edit is a hint from the older set. In c a b, remove(0, a) finds c at 0 and a
    // at 1, and takes the latter. Removing a song already gone counts as made, since the wish is
    // met, while moving or changing it is a conflict and leaves the list alone.
    const Case cases[] = {
        { "a removal finds its song moved", cFirst, SetEdit::remove(0, a), MergeResult::Made, { c, b } },
        { "a removal of a song gone already", withoutA, SetEdit::remove(0, a), MergeResult::Made, { b, c } },
        { "a move finds its song moved", cFirst, SetEdit::move(0, 2, a), MergeResult::Made, { c, b, a } },
        { "a move of a song gone", withoutA, SetEdit::move(0, 2, a), MergeResult::Conflict, { b, c } },
        { "a change of a song gone", withoutA, SetEdit::change(0, a, aMoved), MergeResult::Conflict, { b, c } },
        { "a change of a song changed otherwise", aChanged, SetEdit::change(0, a, aMoved), MergeResult::Conflict,
            { aOther, b, c } },
        { "an insert past the end", withoutA, SetEdit::insert(3, aMoved), MergeResult::Made, { b, c, aMoved } },
        { "of a song twice, the nearer one", doubled, SetEdit::remove(3, a), MergeResult::Made, { a, b, c } },
    };
    for (const Case& test : cases) {
        // mergeEdit changes the set it is given, so it works on a copy and the list is checked
        // after a conflict too.
        SetList theirs = test.theirs;
        EXPECT_EQ(mergeEdit(theirs, test.edit), test.result) << test.name;
        EXPECT_EQ(theirs.entries, test.after) << test.name;
    }
    SetList delayed = base;
    delayed.delay = 9;
    // The edit expects to replace 5 but finds 9, so the other writer's value stays.
    EXPECT_EQ(mergeEdit(delayed, SetEdit::delay(5, 7)), MergeResult::Conflict);
    EXPECT_EQ(delayed.delay, 9);

    // On the set it was made for, an edit and its inverse give the set back.
    for (const SetEdit& edit : { SetEdit::insert(1, aMoved), SetEdit::remove(2, c), SetEdit::move(0, 2, a),
             SetEdit::move(2, 0, c), SetEdit::change(1, b, aMoved), SetEdit::delay(5, 0) }) {
        SetList set = base;
        applyEdit(set, edit);
        // Without this check an edit that did nothing would pass, because undoing nothing also
        // gives the base.
        EXPECT_NE(set, base);
        applyEdit(set, edit.inverse());
        EXPECT_EQ(set, base);
    }
}

TEST(PlayedSheet, MovesTheTextAndNamesTheKeyAndTheCapo)
{
    const QString bFlat = QStringLiteral("Bb      Eb   F\nSing a song in B flat\nBb  Gm  F  Bb\n");
    const SetEntry down { SheetKind::Chord, language(QStringLiteral("English")), QStringLiteral("Bb"), -3, 3, 0 };
    const PlayedSheet played = playedSheet(down, bFlat);
    // Down three semitones Bb becomes G, Eb becomes C and F becomes D. The shorter names are
    // padded, so C still stands at column 8 and D at column 13, above the same words.
    EXPECT_TRUE(played.text.startsWith(u"G       C    D\n")) << str(played.text);
    EXPECT_EQ(played.key, QStringLiteral("G"));
    // Shapes in G with a capo at fret 3 sound three semitones higher, back in B flat.
    EXPECT_EQ(played.capo, QStringLiteral("Capo 3 → sounds in B♭"));
    SetEntry lyric = down;
    lyric.kind = SheetKind::Lyric;
    // The same text marked as a lyric must come back untouched, although its first line would pass
    // for chords.
    EXPECT_EQ(playedSheet(lyric, bFlat).text, bFlat);
    EXPECT_TRUE(playedSheet(lyric, bFlat).key.isEmpty());
    SetEntry unmoved = down;
    unmoved.transpose = 0;
    unmoved.capo = 0;
    EXPECT_EQ(playedSheet(unmoved, bFlat).key, QStringLiteral("B♭"));
    EXPECT_TRUE(playedSheet(unmoved, bFlat).capo.isEmpty());
}
