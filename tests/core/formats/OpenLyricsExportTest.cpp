// Songs written as OpenLyrics: valid against the format's own schema (xmllint --relaxng
// with the interop corpus's openlyrics-0.9.rng), and read back with their words, chords,
// order and facts.
#include "core/archive/ArchiveReader.h"
#include "core/catalogue/CataloguePack.h"
#include "core/catalogue/Language.h"
#include "core/formats/ChordPro.h"
#include "core/formats/OpenLyricsWriter.h"
#include "core/formats/SongBackup.h"
#include "core/formats/SongFile.h"
#include "support/Corpus.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

// Empty when there is no corpus, so that a caller can skip. A path that is returned has not been
// checked for existence, which is why the schema test also asks QFileInfo::exists.
QString schema()
{
    const QString corpus = test::corpusDir();
    return corpus.isEmpty()
        ? QString()
        : QDir(corpus).filePath(QStringLiteral("expected/openlyrics/openlyrics-project/openlyrics-0.9.rng"));
}

// Validates the files with xmllint; the message of each that fails.
QString invalid(const QStringList& files)
{
    // One xmllint run takes the whole list. --noout keeps it from printing the documents
    // themselves, so what matters is the exit code and the messages on its error stream.
    QStringList args { QStringLiteral("--noout"), QStringLiteral("--relaxng"), schema() };
    args += files;
    const test::ProcessResult result = test::runProcess(QStringLiteral("xmllint"), args);
    // xmllint exits with 0 only when no file failed, so an empty string stands for "all valid" and
    // can be compared directly by the test.
    return result.exitCode == 0 ? QString() : QString::fromUtf8(result.err);
}

// The format is given outright rather than found with songFormatOf, so these checks depend on the
// writer and the reader alone.
ImportedSong readBack(const QByteArray& xml)
{
    return readSong(SongFormat::OpenLyrics, QStringLiteral("back.xml"), xml);
}

const char* const sheet = "{title: Hello <World> & Co}\n{artist: Ann, Bo}\n{composer: Cy}\n{key: Bb}\n{tempo: 96}\n"
                          "{copyright: 2020 \"Us\"}\n{ccli: 12345}\n# a comment\n\n"
                          "[Bb]Hel[F/A]lo [Gm7]world, [Ebmaj7]a[C#m7b5]nd [Gsus4/D]more [N.C.]now\n"
                          "a line with \\u005Bbrackets\\u005D\n\n"
                          "{start_of_chorus}\n[Eb]Sing [F]out\n{end_of_chorus}\n\n"
                          "{start_of_tab}\ne|--0--|\n{end_of_tab}\n"
                          "[Bb]Last [Cm]verse\n\n{chorus}\n";

} // namespace

TEST(OpenLyricsExport, ReadsBackWhatWasWritten)
{
    // The second argument must not show up in the result, because the sheet names its own title.
    const QByteArray xml = openLyricsOfChordPro(QString::fromUtf8(sheet), QStringLiteral("fallback"));
    const ImportedSong song = readBack(xml);
    EXPECT_EQ(song.title.toStdString(), "Hello <World> & Co");
    // The artist line is split at its comma and the composer follows: "Ann, Bo" and "Cy" give
    // three authors.
    EXPECT_EQ(song.authors, (QStringList { "Ann", "Bo", "Cy" }));
    // chords on their syllables, the chorus again where {chorus} stood, no tablature; a
    // word in brackets that is no chord is kept as a comment, which readers do not show
    EXPECT_TRUE(song.chordPro.endsWith("\n[Bb]Hel[F/A]lo [Gm7]world, [Ebmaj7]a[C#m7b5]nd [Gsus4/D]more now\n"
                                       "a line with \\u005Bbrackets\\u005D\n\n"
                                       "{start_of_chorus}\n[Eb]Sing [F]out\n{end_of_chorus}\n\n"
                                       "[Bb]Last [Cm]verse\n\n"
                                       "{start_of_chorus}\n[Eb]Sing [F]out\n{end_of_chorus}\n"))
        << song.chordPro.toStdString();
    // The head of the sheet is checked in pieces, since the endsWith above starts only at the
    // first sung line.
    EXPECT_TRUE(song.chordPro.contains("{key: Bb}\n{tempo: 96}\n")) << song.chordPro.toStdString();
    EXPECT_TRUE(song.chordPro.contains("{subtitle: Copyright: 2020 \"Us\"}\n{subtitle: CCLI: 12345}\n"));
    // Looked for in the XML itself, because reading back drops the comment: "[N.C.]now" returns as
    // plain "now".
    EXPECT_TRUE(xml.contains("<comment>N.C.</comment>"));
}

TEST(OpenLyricsExport, TextSheetsKeepTheirHeadersFacts)
{
    // The chord row is placed by column: D stands at 0 and G at 9, where "me" begins in the line
    // below, hence "[D]Oh, give [G]me a home" in the result.
    const QString text
        = QStringLiteral("====\nHome\n====\nArtist: Brewster Higley\nKey: D\nCopyright: Public Domain\n"
                         "Other titles: Oh Give Me a Home\n\nD        G\nOh, give me a home\n\nwords only\n");
    const ImportedSong song = readBack(openLyricsOfSheet(text, QStringLiteral("x")));
    EXPECT_EQ(song.title.toStdString(), "Home");
    EXPECT_EQ(song.authors, QStringList { "Brewster Higley" });
    EXPECT_TRUE(song.chordPro.contains("{subtitle: Other titles: Oh Give Me a Home}\n")) << song.chordPro.toStdString();
    EXPECT_TRUE(song.chordPro.contains("{subtitle: Copyright: Public Domain}\n"));
    EXPECT_TRUE(song.chordPro.endsWith("\n[D]Oh, give [G]me a home\n\nwords only\n")) << song.chordPro.toStdString();
}

// Export my songs writes each sheet again as OpenLyrics beside it; the pack tool's check
// takes the archive, and a restore passes over the copies without a word.
TEST(OpenLyricsExport, TheBackupHoldsEverySheetAsOpenLyrics)
{
    QTemporaryDir dir;
    const SongFolders folders { dir.filePath("MyLyric"), dir.filePath("MyChord"), dir.filePath("MySong"),
        lyricLanguages(), chordLanguages() };
    // Four sheets that differ in kind: Windows line ends with a title block, two files sharing the
    // base name Song, and a name with an escaped question mark.
    test::writeFile(dir.filePath("MyLyric/English/Hello.txt"), "====\r\nHello\r\n====\r\n\r\nla la\r\n");
    test::writeFile(dir.filePath("MyChord/English/Song.txt"), "G\nwords\n");
    test::writeFile(dir.filePath("MyChord/English/Song.cho"), "{title: Song}\n[C]sung\n");
    test::writeFile(dir.filePath("MyChord/English/What%3F.txt"), "what\n");
    const QString backup = dir.filePath("songs.zip");
    // Counts the sheets alone; their OpenLyrics copies are in the archive too but do not add to
    // the number.
    EXPECT_EQ(writeSongBackup(folders, backup), 4);
    EXPECT_TRUE(verifyCatalogue(backup).isEmpty()) << verifyCatalogue(backup).join(u'\n').toStdString();
    ArchiveReader zip;
    zip.open(backup);
    // Sorted so that the comparison does not rest on the order of entries in the archive.
    QStringList copies = zip.entryNames().filter(QStringLiteral("OpenLyrics/"));
    copies.sort();
    // Song.cho becomes Song.xml, while Song.txt keeps its extension as Song.txt.xml, so neither
    // copy overwrites the other.
    EXPECT_EQ(copies.join(u' ').toStdString(),
        "OpenLyrics/MyChord/English/Song.txt.xml OpenLyrics/MyChord/English/Song.xml "
        "OpenLyrics/MyChord/English/What%3F.xml OpenLyrics/MyLyric/English/Hello.xml");
    // The sheet has no title of its own, so the title comes from the file name, with %3F turned
    // back into "?".
    EXPECT_EQ(readBack(zip.extract("OpenLyrics/MyChord/English/What%3F.xml")).title.toStdString(), "What?");
    EXPECT_TRUE(readBack(zip.extract("OpenLyrics/MyChord/English/Song.xml")).chordPro.endsWith("\n[C]sung\n"));
    const BackupContents restored = readSongBackup(backup, folders);
    // Again four, not eight: the copies are neither restored as songs nor reported as skipped or
    // failed.
    EXPECT_EQ(restored.items.size(), 4);
    EXPECT_TRUE(restored.skipped.isEmpty());
    EXPECT_TRUE(restored.failed.isEmpty());
}

TEST(OpenLyricsExport, ValidAgainstTheFormatsSchema)
{
    if (schema().isEmpty() || !QFileInfo::exists(schema()))
        GTEST_SKIP() << "no interop corpus beside the project (../shared/corpus): no schema to validate against";
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint is not installed (scripts/install-deps.sh installs libxml2-utils)";
    QTemporaryDir dir;
    QStringList files;
    // Writes one document and notes its path for the single validation at the end. Names must
    // differ, or a later document would replace an earlier one before it is checked.
    const auto add = [&](const QString& name, const QByteArray& xml) {
        files.append(dir.filePath(name));
        test::writeFile(files.last(), xml);
    };
    add(QStringLiteral("sheet.xml"), openLyricsOfChordPro(QString::fromUtf8(sheet), QStringLiteral("x")));
    // Nothing to write and no fallback title either: the result must still be a valid document.
    add(QStringLiteral("empty.xml"), openLyricsOfChordPro(QString(), QString()));
    // An empty title, a tempo that is no number and unusual chord names. Only validity is asked
    // here, not what becomes of each value.
    add(QStringLiteral("odd.xml"),
        openLyricsOfChordPro(
            QStringLiteral("{title: }\n{key: H}\n{tempo: fast-ish}\n{ccli: CCLI 1}\n[Xyz]la [Fb]lo [E#m]le\n"),
            QStringLiteral("Odd")));
    add(QStringLiteral("text.xml"),
        openLyricsOfSheet(QStringLiteral("====\nT\n====\nThemes: a; b\nSongbook: Hymns 12\n\n"
                                         "G   |   C\nla la la\n"),
            QStringLiteral("T")));
    // every song of the corpus as the program reads it, written out again
    const QDir corpus(test::corpusDir());
    // Numbers the output files, as equal file names may occur in both folders, and counts the
    // songs for the check after the loop.
    int songs = 0;
    for (const QString& folder : { QStringLiteral("files/openlyrics"), QStringLiteral("files/opensong") }) {
        for (const QString& path : test::corpusFiles(folder)) {
            const QByteArray bytes = test::readFile(corpus.filePath(path));
            const QString name = QFileInfo(path).fileName();
            try {
                const auto format = songFormatOf(name, bytes);
                if (!format)
                    continue;
                const ImportedSong song = readSong(*format, name, bytes);
                // An empty chordPro means the song was read as a text sheet, so its text goes
                // through the other writer.
                const QByteArray xml = song.chordPro.isEmpty() ? openLyricsOfSheet(song.text, song.title)
                                                               : openLyricsOfChordPro(song.chordPro, song.title);
                add(QStringLiteral("corpus-%1.xml").arg(++songs), xml);
                // and reads back with the same title and words
                const ImportedSong back = readBack(xml);
                EXPECT_EQ(back.title, song.title) << path.toStdString();
                // Picks the form for each song separately, since a text sheet can come back as
                // ChordPro; comparing word lines leaves chords and markup out of it.
                const auto lines = [](const ImportedSong& s) {
                    return test::wordLines(
                        s.chordPro.isEmpty() ? test::shownSheetLines(s.text) : test::chordProSourceLines(s.chordPro));
                };
                EXPECT_EQ(lines(back), lines(song)) << path.toStdString();
            } catch (const std::exception&) {
                // refused when read: nothing to write
            }
        }
    }
    // Keeps the test from passing on a corpus that is empty or mostly unreadable, where the loop
    // would have compared next to nothing.
    EXPECT_GT(songs, 100);
    // Compared as text rather than as a flag, so a failure prints xmllint's messages.
    EXPECT_EQ(invalid(files).toStdString(), "");
}
