#include "core/search/LyricIndex.h"

#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"
#include "core/base/FileLock.h"
#include "core/catalogue/Catalogue.h"
#include "core/search/FullTextSearch.h"
#include "core/search/LyricSearchJob.h"
#include "core/search/TextMatch.h"
#include "core/text/TextFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sched.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace melodrix;
using namespace melodrix::test;
using namespace Qt::StringLiterals;

namespace {

// Pieces that lyrics and queries are made of: plain words, words in other letter cases
// and with accents (precomposed and combining), letters that fold to two, syllables that
// do not come apart, a character beyond the Basic Multilingual Plane, and characters
// that mean something to SQL or to the full-text query language.
const QStringList pieces { u"love"_s, u"Love"_s, u"LOVE"_s, u"you"_s, u"glove"_s, u"frère"_s, u"FRERE"_s,
    u"fre\u0300re"_s, u"été"_s, u"Straße"_s, u"strasse"_s, u"ﬁre"_s, u"fire"_s, u"한국"_s, u"さくら"_s, u"\U0001F3B5"_s,
    u"\"quoted\""_s, u"it's"_s, u"AND"_s, u"NEAR(a b)"_s, u"col:umn"_s, u"*"_s, u"^start"_s, u"-not"_s, u"%"_s, u"a"_s,
    u"I"_s, u"so"_s, u"night"_s, u"day"_s };

// Characters below 0x100 fit in one byte, so "é" as U+00E9 passes, while a combining accent,
// Hangul or half of a surrogate pair sends the lyric to UTF-16.
bool latin1Only(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// A catalogue of generated lyrics (8-bit where they fit, else UTF-16), a user folder, and
// the index of the catalogue in a cache folder.
class LyricIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed gives the same catalogue each time, so a failing query can be repeated.
        std::mt19937 random(7);
        QList<QPair<QString, QByteArray>> texts;
        for (int i = 0; i < 120; ++i) {
            QString title = u"Song %1"_s.arg(i);
            // Applies to seven of the 120 titles: songs 3, 20, 37 and so on up to 105.
            if (i % 17 == 3)
                title += u"?"_s; // escaped in its entry name
            QString words;
            // Between 5 and 44 pieces, never none, which queriesFor relies on when it picks a
            // position in a lyric.
            const int count = 5 + int(random() % 40);
            for (int w = 0; w < count; ++w) {
                words += pieces.at(qsizetype(random() % pieces.size()));
                // About one piece in seven ends a line, so phrases cut from the lyrics can run
                // across a line break.
                words += random() % 7 == 0 ? u"\r\n"_s : u" "_s;
            }
            // Every fifth song is UTF-16 even where 8 bits would do, so plain words occur in both
            // encodings.
            const bool wide = !latin1Only(words) || i % 5 == 0;
            texts.append(
                { title, wide ? utf16le(u"x\r\n"_s + title + u"\r\nx\r\n\r\n"_s + words) : lyricText(title, words) });
            // Holds the words without the title lines, in the same order as m_titles.
            m_lyrics.append(words);
            m_titles.append(title);
        }
        makeCatalogue(dir.filePath(u"Lyric.db"_s), { { u"English"_s, texts } });
        writeFile(userFolder() + u"/Mine.txt"_s, lyricText(u"Mine"_s, u"I love you, frère"_s));
        // Covers a title that the catalogue has as well. The index knows the catalogue's lyric for
        // "Song 3?", but the user's text is the one to be searched.
        writeFile(userFolder() + u"/Song 3%3F.txt"_s, lyricText(u"Song 3?"_s, u"the user's own words"_s));
        // Last, because the catalogue is opened from the files written above.
        openCatalogue();
    }

    // Tests call this again after they have replaced Lyric.db. The old Catalogue is destroyed by
    // the assignment, so a search made from it holds pointers that must not be used any more.
    void openCatalogue()
    {
        catalogue
            = std::make_unique<Catalogue>(dir.filePath(u"Lyric.db"_s), dir.filePath(u"MyLyric"_s), lyricLanguages());
        catalogue->switchLanguage(lyricLanguages().at(0), true);
    }

    QString userFolder() const { return dir.filePath(u"MyLyric/English"_s); }
    QString cacheFolder() const { return dir.filePath(u"cache"_s); }

    // Counts the catalogue's titles without the user's, the same list that build walks through.
    LyricIndex::Source source()
    {
        return { u"English"_s, catalogue->archive().digest(),
            catalogue->catalogueTitles(lyricLanguages().at(0)).size() };
    }

    // Feeds the index with catalogue lyrics only, under the entry name that belongs to each title.
    // The generation is taken once, before the first lyric, so that all of them are asked for from
    // the same state of the archive. The last callback returns true to let the build run to its
    // end.
    bool build(const LyricIndex& index)
    {
        const TitleArena& titles = catalogue->catalogueTitles(lyricLanguages().at(0));
        const quint64 generation = catalogue->archiveGeneration();
        return index.build(
            source(),
            [&](qsizetype i) {
                return catalogue->archive().extract(Catalogue::entryName(u"English"_s, titles.title(i)), generation);
            },
            [](qsizetype, qsizetype) { return true; });
    }

    FullTextSearch search(const QString& query, bool exact, Folding folding, const LyricIndex* index)
    {
        FullTextSearch::Input input;
        input.query = query;
        input.exact = exact;
        input.folding = folding;
        input.languageName = u"English"_s;
        input.titles = catalogue->all();
        input.userTitles = catalogue->sharedUserTitles(lyricLanguages().at(0));
        input.userFolder = userFolder();
        input.archive = &catalogue->archive();
        input.archiveGeneration = catalogue->archiveGeneration();
        input.index = index;
        // The source is set only along with an index; a plain search needs none.
        if (index)
            input.indexSource = source();
        return FullTextSearch(input);
    }

    static QStringList found(const FullTextSearch& s)
    {
        QStringList titles;
        // An error thrown by run passes through to the caller, which the test with the unreadable
        // lyric depends on.
        s.run([] { return false; }, [&](qsizetype t) { titles.append(s.titles().at(t)); });
        return titles;
    }

    // The finds with the index and without, for every way of matching; how many of the
    // searches the index narrowed is counted.
    void expectSameFinds(const LyricIndex& index, const QString& query, int& narrowed)
    {
        for (const bool exact : { true, false }) {
            for (const Folding folding : { Folding::AsciiCase, Folding::IgnoreAccents }) {
                const FullTextSearch indexed = search(query, exact, folding, &index);
                // Adds 1 or 0. The search decides on the index when it is constructed, so the
                // answer is there before run. The caller sets the counter to zero and sums over
                // its queries.
                narrowed += indexed.narrowedByIndex();
                EXPECT_EQ(found(indexed), found(search(query, exact, folding, nullptr)))
                    << "query \"" << query.toStdString() << "\" exact " << exact << " accents "
                    << (folding == Folding::IgnoreAccents);
            }
        }
    }

    QTemporaryDir dir;
    // Held by pointer so that openCatalogue can put a new one in its place.
    std::unique_ptr<Catalogue> catalogue;
    QStringList m_lyrics;
    QStringList m_titles;
};

// Queries taken from the lyrics (so that there are finds), changed in case and accents,
// cut short, and hostile ones.
QStringList queriesFor(const QStringList& lyrics)
{
    std::mt19937 random(11);
    // Thirty fixed queries. Some are too short to look up or mean something to SQL or the
    // full-text language. One has a zero character in the middle, which the literal keeps because
    // its length is known, and one has half of a surrogate pair, which is not valid text.
    QStringList queries { QString(), u" "_s, u"love  you"_s, u" love"_s, u"lo"_s, u"I so"_s, u"\"love\""_s,
        u"'); DROP TABLE meta; --"_s, u"love\" OR \"you"_s, u"NEAR(love you)"_s, u"love*"_s, u"^love"_s, u"-love"_s,
        u"col:umn"_s, u"love\u0000you"_s, u"\U0001F3B5 love"_s, u"\xD83C love"_s, u"é"_s, u"\u0301"_s, u"ss"_s, u"ß"_s,
        u"fi"_s, u"FIRE"_s, u"frere"_s, u"Frère you"_s, u"한"_s, u"한국"_s, u"さくら love"_s, QString(300, u'x'),
        (u"love you "_s).repeated(40) };
    for (int i = 0; i < 60; ++i) {
        const QString& lyric = lyrics.at(qsizetype(random() % lyrics.size()));
        const qsizetype at = qsizetype(random() % lyric.size());
        // Takes 2 to 15 characters, fewer at the end of a lyric. The cut may start inside a word
        // or take in a line break, as a whole-word query never would.
        QString q = lyric.mid(at, 2 + qsizetype(random() % 14));
        // With the next condition this spreads the changes: query 0 stays as cut, query 1 goes to
        // capitals, query 2 gets accents in place of each "e".
        if (i % 3 == 1)
            q = q.toUpper();
        if (i % 4 == 2)
            q.replace(u'e', u'é');
        queries.append(q);
    }
    return queries;
}

} // namespace

TEST_F(LyricIndexTest, SearchesThroughTheIndexFindWhatReadingEveryLyricFinds)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    ASSERT_TRUE(build(index));
    // Without this check an index that is never ready would pass the test, as both sides of the
    // comparison would then read every lyric.
    ASSERT_EQ(index.state(source()), LyricIndex::State::Ready);
    // Ninety queries, each tried in four ways, make 360 searches. The lower limit below keeps the
    // comparison from becoming one of reading with reading.
    int narrowed = 0;
    for (const QString& query : queriesFor(m_lyrics))
        expectSameFinds(index, query, narrowed);
    EXPECT_GT(narrowed, 150); // most queries have three letters in a row to look for
}

TEST_F(LyricIndexTest, TheIndexProposesOnlyWhatAQueryCanBeIn)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    ASSERT_TRUE(build(index));
    // Tells two answers apart: -1 means that the index cannot narrow the query and all lyrics must
    // be read, 0 that no lyric can contain it. Otherwise the result is the number of titles marked
    // as possible.
    const auto count = [&](const QString& query, bool exact) {
        const auto candidates = index.candidates(source(), query, exact);
        return candidates ? qsizetype(std::count(candidates->begin(), candidates->end(), true)) : -1;
    };
    const qsizetype strasse = count(u"strasse"_s, true);
    EXPECT_GT(strasse, 0);
    EXPECT_LT(strasse, m_titles.size());
    EXPECT_EQ(count(u"Straße"_s, true), strasse); // both fold to "strasse"
    // None of the pieces contains these letters, so the index can rule out every lyric without
    // reading one.
    EXPECT_EQ(count(u"zzzq"_s, false), 0);
    EXPECT_EQ(count(u"lo"_s, false), -1); // nothing three letters long: every lyric is read
    EXPECT_EQ(count(u"a so I"_s, false), -1);
    // Words too short to look for are left to the reading.
    EXPECT_EQ(count(u"a strasse"_s, false), strasse);
}

TEST_F(LyricIndexTest, AnIndexOfAnotherStateOfTheCatalogueIsNotUsed)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    ASSERT_TRUE(build(index));
    const LyricIndex::Source old = source();

    // The same titles with other lyrics: the new catalogue's directory differs.
    QList<QPair<QString, QByteArray>> texts;
    // Titles and their number stay the same, which leaves the archive digest as the one part of
    // the source that can tell the two states apart.
    for (const QString& title : std::as_const(m_titles))
        texts.append({ title, lyricText(title, u"zebra crossing"_s) });
    makeCatalogue(dir.filePath(u"new.db"_s), { { u"English"_s, texts } });
    // QFile::rename does not overwrite, so the old catalogue has to go first.
    QFile::remove(dir.filePath(u"Lyric.db"_s));
    QFile::rename(dir.filePath(u"new.db"_s), dir.filePath(u"Lyric.db"_s));
    openCatalogue();
    ASSERT_NE(source().archiveDigest, old.archiveDigest);
    EXPECT_EQ(index.state(source()), LyricIndex::State::Missing);
    // Every title but "Song 3?", whose lyric is the user's file "Song 3%3F".
    const QStringList zebras = found(search(u"zebra"_s, false, Folding::AsciiCase, nullptr));
    EXPECT_EQ(zebras.size(), m_titles.size() - 1);
    // The old index holds no "zebra" at all; if it were used, this search would come back empty.
    EXPECT_EQ(found(search(u"zebra"_s, false, Folding::AsciiCase, &index)), zebras);
    EXPECT_FALSE(search(u"zebra"_s, false, Folding::AsciiCase, &index).narrowedByIndex());

    // Built again, it serves the new catalogue.
    ASSERT_TRUE(build(index));
    EXPECT_TRUE(search(u"zebra"_s, false, Folding::AsciiCase, &index).narrowedByIndex());
    EXPECT_EQ(found(search(u"zebra"_s, false, Folding::AsciiCase, &index)), zebras);
}

TEST_F(LyricIndexTest, ADamagedIndexIsPassedByAndBuiltAgain)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    const QString path = index.path(u"English"_s);
    // Found by plain reading before any damage is done, so it does not depend on the index.
    const QStringList expected = found(search(u"love you"_s, false, Folding::AsciiCase, nullptr));
    // Each function takes the bytes of a sound index and returns what is written in their place,
    // from scattered changes to an empty file.
    const std::function<QByteArray(QByteArray)> damages[] = {
        [](QByteArray b) { // bytes changed all through the middle third, the same size
            for (qsizetype i = b.size() / 3; i < 2 * b.size() / 3; i += 7)
                b[i] = char(b[i] ^ 0x55);
            return b;
        },
        [](QByteArray b) { // one bit of the full-text data, which SQLite does not check
            // Points at the "o" of the last "lov" in the file. Flipping the lowest bit turns 0x6F
            // into 0x6E, so the text reads "lnv" and a search for "love" could quietly miss
            // lyrics.
            const qsizetype at = b.lastIndexOf("lov") + 1;
            b[at] = char(b[at] ^ 0x01);
            return b;
        },
        [](QByteArray b) { return b.left(b.size() / 3); }, // cut short
        [](QByteArray) { return QByteArray("not an index at all"); },
        [](QByteArray) { return QByteArray(); },
    };
    for (const auto& damage : damages) {
        // Each damage starts from a sound index. From the second round on this also shows that a
        // build replaces a damaged file.
        ASSERT_TRUE(build(index));
        const QByteArray sound = readFile(path);
        writeFile(path, damage(sound));
        // Which of the other states it is may depend on the damage, so only Ready is ruled out.
        EXPECT_NE(index.state(source()), LyricIndex::State::Ready);
        EXPECT_FALSE(search(u"love you"_s, false, Folding::AsciiCase, &index).narrowedByIndex());
        EXPECT_EQ(found(search(u"love you"_s, false, Folding::AsciiCase, &index)), expected);
    }
    ASSERT_TRUE(build(index));
    EXPECT_EQ(index.state(source()), LyricIndex::State::Ready);
}

TEST_F(LyricIndexTest, ALockedIndexIsPassedBy)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    ASSERT_TRUE(build(index));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(index.path(u"English"_s)).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    const FullTextSearch s = search(u"love you"_s, true, Folding::AsciiCase, &index);
    EXPECT_FALSE(s.narrowedByIndex());
    EXPECT_EQ(found(s), found(search(u"love you"_s, true, Folding::AsciiCase, nullptr)));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A check that meets another's lock (a writer's, which readers pass) says nothing of
    // the file: it stays, to be checked later.
    const QString path = index.path(u"English"_s);
    writeFile(path, readFile(path));
    LyricIndex::forgetSoundFiles();
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(index.verify(source(), [] { return true; }), LyricIndex::State::Unchecked);
    EXPECT_TRUE(QFileInfo::exists(path));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(index.verify(source(), [] { return true; }), LyricIndex::State::Ready);
}

TEST_F(LyricIndexTest, AnUnwritableCacheFolderLeavesTheSearchToReading)
{
    // A file where the folder should be, and a folder without the right to write.
    writeFile(dir.filePath(u"blocked"_s), "file");
    // The path leads through a plain file, so the cache folder cannot be created.
    const LyricIndex blocked(dir.filePath(u"blocked/cache"_s), u"Lyric.db"_s);
    EXPECT_FALSE(build(blocked));
    EXPECT_EQ(blocked.state(source()), LyricIndex::State::Missing);

    QDir().mkpath(dir.filePath(u"readonly"_s));
    ::chmod(QFile::encodeName(dir.filePath(u"readonly"_s)).constData(), 0555);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const LyricIndex readOnly(dir.filePath(u"readonly"_s), u"Lyric.db"_s);
    // Root is not held back by permission bits, so the build has to run as an ordinary user to be
    // refused. QTemporaryDir opens its folder to the owner alone, which is why that was set to
    // 0755 above: the user must be able to reach the read-only folder inside.
    EXPECT_EQ(asOrdinaryUser([&] { return build(readOnly) ? 1 : 0; }), 0);
    EXPECT_FALSE(QFileInfo::exists(readOnly.path(u"English"_s)));
    const FullTextSearch s = search(u"love"_s, false, Folding::AsciiCase, &readOnly);
    EXPECT_EQ(found(s), found(search(u"love"_s, false, Folding::AsciiCase, nullptr)));
    ::chmod(QFile::encodeName(dir.filePath(u"readonly"_s)).constData(), 0755);
}

TEST_F(LyricIndexTest, ACatalogueWithAnUnreadableLyricIsSearchedByReadingAndReportsIt)
{
    // The title list names "Gone", but the archive has no lyric for it.
    QList<ZipEntry> entries { { u"English.txt"_s, "Here\r\nGone\r\n" },
        { u"English/Here.txt"_s, lyricText(u"Here"_s, u"love"_s) } };
    makeZip(dir.filePath(u"Lyric.db"_s), entries);
    openCatalogue();
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    // The build counts as done although one lyric cannot be read; the outcome is kept as the state
    // Unusable, which differs from Missing.
    ASSERT_TRUE(build(index));
    EXPECT_EQ(index.state(source()), LyricIndex::State::Unusable);
    try {
        // An index in use would not propose "Gone", and the error that plain reading reports would
        // be lost.
        found(search(u"love"_s, false, Folding::AsciiCase, &index));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(u"English\\Gone.txt"_s)) << e.message().toStdString();
    }
}

TEST_F(LyricIndexTest, StoppingABuildKeepsNothing)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    // The progress callback agrees only while nothing is done, so the build is stopped as soon as
    // it reports a first lyric.
    const bool built = index.build(
        source(), [](qsizetype) { return QByteArray("love"); }, [](qsizetype done, qsizetype) { return done == 0; });
    EXPECT_FALSE(built);
    EXPECT_EQ(index.state(source()), LyricIndex::State::Missing);
    // Looks at the whole folder and not just the index path, so a partly written file under
    // another name would be noticed.
    EXPECT_TRUE(QDir(cacheFolder()).entryList(QDir::Files).isEmpty());
}

namespace {

// One bit of the cell count in the header of a b-tree page that holds cells: SQLite then
// reads a cell that is not there.
QByteArray cellCountBitFlipped(QByteArray file)
{
    const int stored = (uchar(file[16]) << 8) | uchar(file[17]);
    const qsizetype pageSize = stored == 1 ? 65536 : stored;
    for (qsizetype page = file.size() / pageSize - 1; page > 0; --page) {
        const qsizetype at = page * pageSize;
        const uchar kind = uchar(file[at]);
        if ((kind == 0x0D || kind == 0x0A) && (uchar(file[at + 3]) | uchar(file[at + 4])) != 0) {
            file[at + 4] = char(file[at + 4] ^ 0x01);
            return file;
        }
    }
    ADD_FAILURE() << "no b-tree page with cells";
    return file;
}

// The table declared with another tokenizer, as SQLite stores the schema.
void tokenizerChanged(const QString& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                  "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql=replace(sql, 'trigram case_sensitive 1', "
                  "'unicode61') WHERE name='lyrics'; PRAGMA writable_schema=OFF;",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

// Damage that only SQLite's own checks or the schema show: refused, removed, built again;
// meanwhile every search lists what reading lists. The times of the file put back as they
// were do not hide it.
TEST_F(LyricIndexTest, DamageOnlySQLiteOrTheSchemaShowsIsRefusedAndBuiltAgain)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    const QString path = index.path(u"English"_s);
    const std::pair<const char*, std::function<void()>> damages[] = {
        { "cell count", [&] { writeFile(path, cellCountBitFlipped(readFile(path))); } },
        { "tokenizer", [&] { tokenizerChanged(path); } },
    };
    const QStringList queries { u"love you"_s, u"strasse"_s, u"night"_s };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(build(index));
        struct stat before;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        damage();
        const struct timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);

        EXPECT_NE(index.state(source()), LyricIndex::State::Ready);
        for (const QString& query : queries) {
            EXPECT_FALSE(search(query, true, Folding::AsciiCase, &index).narrowedByIndex());
            EXPECT_EQ(found(search(query, true, Folding::AsciiCase, &index)),
                found(search(query, true, Folding::AsciiCase, nullptr)));
        }
        EXPECT_EQ(index.verify(source(), [] { return true; }), LyricIndex::State::Missing);

        const TitleArena& titles = catalogue->catalogueTitles(lyricLanguages().at(0));
        const auto read = [&](qsizetype i) {
            return catalogue->archive().extract(Catalogue::entryName(u"English"_s, titles.title(i)));
        };
        EXPECT_EQ(index.prepare(source(), read, [](qsizetype, qsizetype) { return true; }), LyricIndex::State::Ready);
        int narrowed = 0;
        for (const QString& query : queries)
            expectSameFinds(index, query, narrowed);
        EXPECT_EQ(narrowed, 4 * queries.size());
    }
}

// A sound index is checked whole once per state of its file; the next run takes the
// record left beside it, unless the file changed since.
TEST_F(LyricIndexTest, ASoundIndexIsCheckedOncePerStateOfItsFile)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    ASSERT_TRUE(build(index));
    const QString path = index.path(u"English"_s);
    LyricIndex::forgetSoundFiles();
    EXPECT_EQ(index.state(source()), LyricIndex::State::Ready); // the build's record

    // The same bytes written again: another state, to be checked before it is used.
    writeFile(path, readFile(path));
    LyricIndex::forgetSoundFiles();
    EXPECT_EQ(index.state(source()), LyricIndex::State::Unchecked);
    EXPECT_FALSE(search(u"strasse"_s, true, Folding::AsciiCase, &index).narrowedByIndex());
    // A check that is told to stop leaves it unchecked, and in place.
    EXPECT_EQ(index.verify(source(), [] { return false; }), LyricIndex::State::Unchecked);
    EXPECT_EQ(index.verify(source(), [] { return true; }), LyricIndex::State::Ready);
    LyricIndex::forgetSoundFiles();
    EXPECT_EQ(index.state(source()), LyricIndex::State::Ready);
    EXPECT_TRUE(search(u"strasse"_s, true, Folding::AsciiCase, &index).narrowedByIndex());

    // A record that does not describe the file is no record.
    writeFile(path + u".checked"_s, "melodrix index check 1\nanything\n0\n");
    LyricIndex::forgetSoundFiles();
    EXPECT_EQ(index.state(source()), LyricIndex::State::Unchecked);
}

// What a killed build left is removed by the next build; what a running one holds stays.
TEST_F(LyricIndexTest, ABuildRemovesWhatKilledBuildsLeftAndNothingARunningOneHolds)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    const QString path = index.path(u"English"_s);
    QDir().mkpath(cacheFolder());
    const QString killed = path + u".tmp-4242-0badf00d"_s;
    const QString running = path + u".tmp-4343-0000cafe"_s;
    const QString other = cacheFolder() + u"/Lyric-Korean.index.tmp-4242-0badf00d"_s;
    for (const QString& file : { killed, running, other })
        writeFile(file, QByteArray(15000, 'x'));
    FileLock held;
    ASSERT_TRUE(held.tryLock(running, false));
    ASSERT_TRUE(build(index));
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(other)); // another language's, left to its own build
    EXPECT_EQ(index.state(source()), LyricIndex::State::Ready);
}

// A stop is seen before the next lyric is read, however large the lyrics are.
TEST_F(LyricIndexTest, AStopIsSeenBeforeTheNextLyric)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    const QByteArray large = QByteArray("love you and more ").repeated(200000);
    int read = 0;
    const bool built = index.build(
        source(),
        [&](qsizetype) {
            ++read;
            return large;
        },
        [&](qsizetype done, qsizetype) { return done < 3; });
    EXPECT_FALSE(built);
    EXPECT_EQ(read, 3);
    EXPECT_TRUE(QDir(cacheFolder()).entryList(QDir::Files).isEmpty());
}

// The index is made in the background at idle priority; a cancel stops it within the
// lyric in hand and keeps nothing.
TEST_F(LyricIndexTest, TheIndexJobRunsAtIdlePriorityAndStopsWhenCancelled)
{
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    const TitleArena& titles = catalogue->catalogueTitles(lyricLanguages().at(0));
    QSemaphore begun;
    QSemaphore go;
    std::atomic<int> policy { -1 };
    QFuture<LyricIndex::State> job = startIndexPreparation(index, source(), [&](qsizetype i) {
        if (i == 0) {
            policy = ::sched_getscheduler(0);
            begun.release();
            go.acquire();
        }
        return catalogue->archive().extract(Catalogue::entryName(u"English"_s, titles.title(i)));
    });
    begun.acquire();
    job.cancel();
    go.release();
    job.waitForFinished();
    EXPECT_EQ(policy, SCHED_IDLE);
    EXPECT_TRUE(QDir(cacheFolder()).entryList(QDir::Files).isEmpty());

    job = startIndexPreparation(index, source(),
        [&](qsizetype i) { return catalogue->archive().extract(Catalogue::entryName(u"English"_s, titles.title(i))); });
    job.waitForFinished();
    EXPECT_EQ(job.result(), LyricIndex::State::Ready);
    EXPECT_EQ(job.progressValue(), titles.size());
}

// Of the lyrics wholly in ASCII, the index names those that hold each word of letters and
// digits, or a phrase of two such words parted by one blank, and those only, so that a
// search takes them unread; other queries it leaves to the reading.
TEST_F(LyricIndexTest, TheIndexKnowsWhichPlainLyricsHoldPlainWords)
{
    // Most lyrics plain (8-bit and UTF-16), with ASCII's signs between and inside words;
    // one lyric in six with an accent.
    std::mt19937 random(5);
    QList<QPair<QString, QByteArray>> texts;
    for (int i = 0; i < 120; ++i) {
        const QString title = u"Plain %1"_s.arg(i);
        QString words;
        for (int w = 0, count = 3 + int(random() % 30); w < count; ++w) {
            QString piece = pieces.at(qsizetype(random() % pieces.size()));
            if (!latin1Only(piece) || piece.contains(u'è') || piece.contains(u'é') || piece.contains(u'ß'))
                piece = i % 6 == 0 ? u"été"_s : u"glove,"_s;
            words += piece + (random() % 5 == 0 ? u"\r\n"_s : random() % 9 == 0 ? u"-"_s : u" "_s);
        }
        texts.append(
            { title, i % 4 == 0 ? utf16le(u"x\r\n"_s + title + u"\r\nx\r\n\r\n"_s + words) : lyricText(title, words) });
    }
    makeCatalogue(dir.filePath(u"Lyric.db"_s), { { u"English"_s, texts } });
    openCatalogue();
    const LyricIndex index(cacheFolder(), u"Lyric.db"_s);
    ASSERT_TRUE(build(index));
    const TitleArena& titles = catalogue->catalogueTitles(lyricLanguages().at(0));
    const struct {
        QString query;
        bool exact;
    } known[] = { { u"love"_s, true }, { u"love you"_s, false }, { u"LOVE night"_s, false }, { u"ov"_s, false },
        { u"o"_s, true }, { u"zzzq"_s, false }, { u"Plain 1"_s, false }, { u"lo ve"_s, false }, { u"love you"_s, true },
        { u"ve yo"_s, true }, { u"I love"_s, true }, { u"night day"_s, true }, { u"glove glove"_s, true } };
    int sure = 0;
    for (const auto& [query, exact] : known) {
        const std::optional<std::vector<bool>> finds = index.sureFinds(source(), query, exact);
        ASSERT_TRUE(finds) << query.toStdString();
        const TextQuery words(query, exact ? TextQuery::Mode::Phrase : TextQuery::Mode::AllWords, Folding::AsciiCase);
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const QByteArray lyric = catalogue->archive().extract(Catalogue::entryName(u"English"_s, titles.title(i)));
            bool plain = false;
            LyricIndex::indexedText(lyric, &plain);
            const bool matches = startsWithFF(lyric) ? words.matches(decodeText(lyric, TextOrigin::Catalogue, true))
                                                     : words.matchesCodePage(lyric);
            EXPECT_EQ((*finds)[size_t(i)], plain && matches) << query.toStdString() << " in " << i;
            sure += (*finds)[size_t(i)];
        }
    }
    EXPECT_GT(sure, 50);
    // Whole searches, which take them unread, list what reading lists.
    int narrowed = 0;
    for (const auto& [query, exact] : known)
        expectSameFinds(index, query, narrowed);
    EXPECT_GT(narrowed, 0);
    for (const auto& [query, exact] : { std::pair { u"i love you"_s, true }, { u"frère"_s, false },
             { u"it's"_s, false }, { QString(), false }, { u"love  you"_s, false }, { u" love"_s, true },
             { u"love "_s, true }, { u"love  you"_s, true }, { u"love,you"_s, true } })
        EXPECT_FALSE(index.sureFinds(source(), query, exact)) << query.toStdString();
}
