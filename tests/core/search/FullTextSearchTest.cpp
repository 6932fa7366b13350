/*
 * Runs full-text searches over a small lyric catalogue and a user folder written afresh for each
 * test, both directly and as a background job. The fixture builds a search from a query, a mode
 * and a title list; a direct run asks a stop callback between titles and reports finds as
 * positions in that list, which the tests turn back into titles. The job hands on the same
 * positions in batches, with an error, if there is one, in the last. Several tests rewrite the
 * catalogue, delete a file or hold a reader on a pipe, to fix what is kept when a search ends
 * early.
 */
#include "core/search/FullTextSearch.h"

#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"
#include "core/search/LyricSearchJob.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace melodrix;
using namespace melodrix::test;
using namespace Qt::StringLiterals;

namespace {

// A catalogue of English lyrics and a user folder beside it.
class FullTextSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeCatalogue(dir.filePath(u"Lyric.db"_s),
            { { u"English"_s,
                { { u"Exact"_s, lyricText(u"Exact"_s, u"Oh I Love You so"_s) },
                    { u"Reversed"_s, lyricText(u"Reversed"_s, u"you, I love"_s) },
                    { u"Wide"_s, utf16le(u"x\r\nWide\r\nx\r\n\r\nさくら love you"_s) },
                    { u"What%3F"_s, lyricText(u"What?"_s, u"nothing here"_s) },
                    { u"Frere"_s, lyricText(u"Frere"_s, u"Frère Jacques, dormez-vous"_s) },
                    { u"Summer"_s, utf16le(u"x\r\nSummer\r\nx\r\n\r\nC'est l'ÉTÉ"_s) } } } });
        archive.open(dir.filePath(u"Lyric.db"_s));
        QDir().mkpath(userFolder());
        writeFile(userFolder() + u"/Mine.txt"_s, lyricText(u"Mine"_s, u"I love you"_s));
        writeFile(userFolder() + u"/Mine Wide.txt"_s, utf16le(u"=\r\nMine Wide\r\n=\r\n\r\nさくら"_s));
        writeFile(userFolder() + u"/Noel.txt"_s, lyricText(u"Noel"_s, u"Noël, été"_s));
    }

    QString userFolder() const { return dir.filePath(u"MyLyric/English"_s); }

    // An empty title list selects the default six, which leave out the accented lyrics "Frere",
    // "Summer" and "Noel".
    FullTextSearch search(const QString& query, bool exact, QStringList titles = {},
        Folding folding = Folding::AsciiCase) const
    {
        FullTextSearch::Input input;
        input.query = query;
        input.exact = exact;
        input.folding = folding;
        input.languageName = u"English"_s;
        input.titles = TitleList(titles.isEmpty()
                ? QStringList { u"Exact"_s, u"Reversed"_s, u"Wide"_s, u"What?"_s, u"Mine"_s, u"Mine Wide"_s }
                : titles);
        // "mine" is in small letters here and "Mine" in the title list. The catalogue has no such
        // entry, so the tests that find "Mine" also show that user titles are looked up without
        // regard to case.
        input.userTitles = std::make_shared<const TitleArena>(QStringList { u"mine"_s, u"Mine Wide"_s, u"Noel"_s });
        input.userFolder = userFolder();
        // The search gets a pointer, so the fixture's archive must stay alive and open for as long
        // as the search runs.
        input.archive = &archive;
        return FullTextSearch(input);
    }

    // Runs a search to its end and returns the titles found, in the order reported. The stop
    // callback never asks for a stop, so run() has to return true; an Error passes through to the
    // caller.
    static QStringList found(const FullTextSearch& s)
    {
        QStringList titles;
        EXPECT_TRUE(s.run([] { return false; }, [&](qsizetype t) { titles.append(s.titles().at(t)); }));
        return titles;
    }

    // Declared before the archive so that it is destroyed after it: the reader is gone before the
    // folder is deleted.
    QTemporaryDir dir;
    ArchiveReader archive;
};

} // namespace

TEST_F(FullTextSearchTest, ExactModeMatchesCatalogueLyricsAsAPhraseAndUserLyricsByWords)
{
    // "Reversed" has all three words but not in this order, and "Wide" has no "I".
    EXPECT_EQ(found(search(u"i love you"_s, true)), (QStringList { u"Exact"_s, u"Mine"_s }));
    EXPECT_EQ(found(search(u"you love"_s, true)), QStringList { u"Mine"_s });
    EXPECT_EQ(found(search(u"love you"_s, true)), (QStringList { u"Exact"_s, u"Wide"_s, u"Mine"_s }));
}

TEST_F(FullTextSearchTest, RandomModeMatchesEveryWord)
{
    EXPECT_EQ(found(search(u"you love"_s, false)), (QStringList { u"Exact"_s, u"Reversed"_s, u"Wide"_s, u"Mine"_s }));
    EXPECT_EQ(found(search(u"nothing"_s, false)), QStringList { u"What?"_s }); // read as What%3F
}

TEST_F(FullTextSearchTest, Utf16LyricsAreDecodedBeforeMatching)
{
    EXPECT_EQ(found(search(u"さくら"_s, false)), (QStringList { u"Wide"_s, u"Mine Wide"_s }));
    // "Mine Wide" has the first word but not "love", so even matching by words leaves it out.
    EXPECT_EQ(found(search(u"さくら love"_s, true)), QStringList { u"Wide"_s });
}

TEST_F(FullTextSearchTest, EmptyQueryReadsEverythingAndFindsNothing)
{
    // found() also expects the run to complete, so a query without words is neither an error nor
    // an early stop.
    EXPECT_TRUE(found(search(QString(), true)).isEmpty());
    EXPECT_TRUE(found(search(u"   "_s, false)).isEmpty());
}

TEST_F(FullTextSearchTest, StopIsAskedBeforeEachTitle)
{
    QStringList titles;
    int asked = 0;
    const FullTextSearch s = search(u"love"_s, false);
    // The first question gets false (1 > 1) and "Exact" is read; the second gets true (2 > 1) and
    // the run returns false without asking again.
    const bool completed = s.run([&] { return ++asked > 1; }, [&](qsizetype t) { titles.append(s.titles().at(t)); });
    EXPECT_FALSE(completed);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(titles, QStringList { u"Exact"_s });
}

TEST_F(FullTextSearchTest, AnUnreadableLyricEndsTheRunWithAnErrorNamingItAndKeepsTheFinds)
{
    // Two ways to be unreadable: "Gone" is in neither place and is named as a catalogue entry,
    // while "Mine" is still listed as a user title although its file is deleted below.
    const struct {
        QString title;
        QString named;
    } cases[] = { { u"Gone"_s, u"English\\Gone.txt"_s }, { u"Mine"_s, u"Mine.txt"_s } };
    QFile::remove(userFolder() + u"/Mine.txt"_s);
    for (const auto& c : cases) {
        // Kept outside the try block, so that the finds reported before the exception can still be
        // checked.
        QStringList titles;
        try {
            // The unreadable title stands between two that match: "Exact" must be kept, and
            // "Reversed" must not be reported after the error.
            const FullTextSearch s = search(u"love"_s, false, { u"Exact"_s, c.title, u"Reversed"_s });
            s.run([] { return false; }, [&](qsizetype t) { titles.append(s.titles().at(t)); });
            ADD_FAILURE() << "no error for " << c.title.toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(c.named)) << e.message().toStdString();
        }
        EXPECT_EQ(titles, QStringList { u"Exact"_s });
    }
}

TEST_F(FullTextSearchTest, ACatalogueRewrittenDuringTheSearchEndsItWithTheChangedError)
{
    const FullTextSearch running = search(u"love"_s, false, { u"Exact"_s, u"Reversed"_s, u"Wide"_s });
    makeCatalogue(dir.filePath(u"new.db"_s),
        { { u"English"_s, { { u"Exact"_s, lyricText(u"Exact"_s, u"love again"_s) } } } });
    // Read into memory beforehand, so that the callback has nothing to do but overwrite the
    // catalogue.
    const QByteArray replacement = readFile(dir.filePath(u"new.db"_s));
    int asked = 0;
    try {
        running.run(
            [&] {
                if (++asked == 2) { // copied over the open file while the first lyric is read
                    // Truncating and writing keeps the same file, so a reader that has it open
                    // meets the new bytes. A rename would leave the old file behind its open
                    // handle.
                    QFile file(dir.filePath(u"Lyric.db"_s));
                    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        file.write(replacement);
                }
                // Never asks for a stop, so that the error is what ends the run.
                return false;
            },
            [](qsizetype) {});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), ArchiveReader::changedMessage());
    }
}

TEST_F(FullTextSearchTest, FindsArriveInTitleOrderWhateverThreadReadsThem)
{
    // 240 titles, from the catalogue and the user folder, give the reading threads room to finish
    // out of order. "What?" never matches, so 180 finds are expected, one for each time a matching
    // title is listed.
    QStringList titles;
    for (int i = 0; i < 60; ++i)
        titles << u"Exact"_s << u"Reversed"_s << u"What?"_s << u"Mine"_s;
    QStringList expected;
    for (int i = 0; i < 60; ++i)
        expected << u"Exact"_s << u"Reversed"_s << u"Mine"_s;
    EXPECT_EQ(found(search(u"love"_s, false, titles)), expected);
}

// 8-bit catalogue lyrics, UTF-16 ones and the user's files all compare without accents
// when asked, in either mode; by default accented letters must be equal.
TEST_F(FullTextSearchTest, IgnoringAccentsReachesEveryKindOfLyric)
{
    const QStringList titles { u"Exact"_s, u"Frere"_s, u"Summer"_s, u"Noel"_s };
    // "blind" lists the finds with accents ignored, "strict" those with the default folding, which
    // levels the case of ASCII letters alone. So a strict "été" finds "Noel" but not "Summer",
    // whose lyric has "ÉTÉ", and a strict "FRÈRE" does not find "Frère".
    const struct {
        QString query;
        bool exact;
        QStringList blind;
        QStringList strict;
    } cases[] = {
        { u"frere jacques"_s, true, { u"Frere"_s }, {} },
        { u"FRÈRE"_s, true, { u"Frere"_s }, {} },
        { u"Frère"_s, true, { u"Frere"_s }, { u"Frere"_s } },
        { u"ete"_s, true, { u"Summer"_s, u"Noel"_s }, {} },
        { u"été"_s, true, { u"Summer"_s, u"Noel"_s }, { u"Noel"_s } },
        { u"ete noel"_s, true, { u"Noel"_s }, {} }, // a user lyric is matched word by word
        { u"ete noel"_s, false, { u"Noel"_s }, {} },
        { u"i love you"_s, true, { u"Exact"_s }, { u"Exact"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(found(search(c.query, c.exact, titles, Folding::IgnoreAccents)), c.blind);
        EXPECT_EQ(found(search(c.query, c.exact, titles)), c.strict);
    }
}

// Searches started on a worker, aborted at any moment and started again, while another
// thread keeps copying catalogues over the open one in place and renaming others over it.
// Every run ends with the finds of one catalogue or the other (they agree), with the
// changed message, or aborted; the job's threads share what they share safely (make test-tsan runs this under
// ThreadSanitizer).
TEST_F(FullTextSearchTest, SearchesAbortedAndRestartedWhileTheCatalogueIsReplacedEndCleanly)
{
    QStringList titles;
    QList<QPair<QString, QByteArray>> first;
    QList<QPair<QString, QByteArray>> second;
    QList<qsizetype> expected;
    // Every third song has "love" in both catalogues, which gives 20 finds, while the lengths of
    // the lyrics differ. Song 9, for instance, is its words three times over in the first
    // catalogue, and "other words, " four times before them in the second.
    for (int i = 0; i < 60; ++i) {
        const QString title = u"Song %1"_s.arg(i);
        titles.append(title);
        const QString words = i % 3 == 0 ? u"we love you"_s : u"we miss you"_s;
        first.append({ title, lyricText(title, words.repeated(1 + i % 7)) });
        second.append({ title, lyricText(title, u"other words, "_s.repeated(i % 5) + words) });
        if (i % 3 == 0)
            expected.append(i);
    }
    makeCatalogue(dir.filePath(u"first.db"_s), { { u"English"_s, first } });
    makeCatalogue(dir.filePath(u"second.db"_s), { { u"English"_s, second } });
    const QByteArray versions[] = { readFile(dir.filePath(u"first.db"_s)), readFile(dir.filePath(u"second.db"_s)) };
    const QString path = dir.filePath(u"Lyric.db"_s);
    writeFile(path, versions[0]);
    ArchiveReader reader;
    reader.open(path);

    std::atomic<bool> done { false };
    std::thread writer([&] {
        // i / 2 % 2 runs 0, 0, 1, 1, so each catalogue is put in place once by each method before
        // the other takes its turn.
        for (int i = 0; !done; ++i) {
            if (i % 2 == 0) { // copied over in place
                QFile file(path);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(versions[i / 2 % 2]);
            } else { // written beside and renamed over
                const QString aside = path + u".new"_s;
                writeFile(aside, versions[i / 2 % 2]);
                // std::rename replaces an existing file in one step; QFile::rename refuses when
                // the target exists.
                std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    std::mt19937 random(21);
    int completed = 0;
    int changed = 0;
    int aborted = 0;
    QElapsedTimer timer;
    timer.start();
    // Ends after 400 rounds or four seconds, whichever comes first, so that a slow machine or a
    // sanitizer build does not hold up the tests.
    for (int round = 0; round < 400 && timer.elapsed() < 4000; ++round) {
        try {
            reader.refresh();
        } catch (const Error&) {
            continue; // caught half written: the page says so and the user picks again
        }
        FullTextSearch::Input input;
        input.query = u"love"_s;
        input.exact = false;
        input.languageName = u"English"_s;
        input.titles = TitleList(titles);
        input.archive = &reader;
        // Taken right after refresh(), so that the search is tied to the state of the catalogue
        // just read.
        input.archiveGeneration = reader.generation();
        QFuture<LyricSearchBatch> job = startLyricSearch(std::make_shared<const FullTextSearch>(std::move(input)));
        const int abortAfter = int(random() % 6); // 0 to 2: abort at once or soon; else let it run
        if (abortAfter < 3) {
            std::this_thread::sleep_for(std::chrono::microseconds(300 * abortAfter));
            job.cancel();
        }
        // The job reads through the same reader that the next round refreshes, so it has to be
        // over first.
        job.waitForFinished();
        QList<qsizetype> finds;
        QString error;
        for (const LyricSearchBatch& batch : job.results()) {
            finds += batch.finds;
            error = batch.error;
        }
        // The error is looked at before the cancel, because a job can have met the changed
        // catalogue and been cancelled as well. The finds of an aborted run may be partial and are
        // not compared.
        if (!error.isEmpty()) {
            EXPECT_EQ(error, ArchiveReader::changedMessage());
            ++changed;
        } else if (job.isCanceled()) {
            ++aborted;
        } else {
            EXPECT_EQ(finds, expected);
            ++completed;
        }
    }
    // Has to come before join(), since the writer loops until it sees the flag.
    done = true;
    writer.join();
    // Fails if every round was skipped because refresh() threw, in which case nothing would have
    // been tested.
    EXPECT_GT(completed + changed + aborted, 0);
    std::printf("%d completed, %d changed, %d aborted\n", completed, changed, aborted);
}

namespace {

// A user's lyric that is a pipe: whoever reads it waits until the test lets it go.
class HeldLyric {
public:
    explicit HeldLyric(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        // mkfifo fails when the path already exists, so an earlier file has to go first.
        QFile::remove(path);
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    }
    // Opening for reading and writing does not wait for a reader on Linux, and it wakes one that
    // is blocked in its own open. Releasing with no text then closes the pipe, and the reader
    // meets the end of the file.
    ~HeldLyric()
    {
        // Lets a reader that is still waiting go, so that the test can end.
        if (m_fd < 0)
            m_fd = ::open(m_path.constData(), O_RDWR | O_NONBLOCK);
        release("");
    }
    bool made() const { return m_made; }
    // Returns once a reader has the pipe open (a writer can then open it without waiting).
    void waitForReader()
    {
        // A non-blocking open for writing fails while nobody has the pipe open for reading, so
        // this loop polls until somebody does. Call it only when made() is true: without a pipe at
        // the path the open would keep failing.
        while ((m_fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK)) < 0)
            QThread::yieldCurrentThread();
    }
    void release(const QByteArray& text)
    {
        if (m_fd < 0)
            return;
        if (!text.isEmpty() && ::write(m_fd, text.constData(), size_t(text.size())) != text.size())
            ADD_FAILURE() << "short write";
        ::close(m_fd);
        // Marks the pipe as let go, so that a second release() returns early and does not close a
        // descriptor twice.
        m_fd = -1;
    }

private:
    QByteArray m_path;
    bool m_made = false;
    int m_fd = -1;
};

// Turns the positions in the batches back into titles, keeping their order. The batches must come
// from a job over the same search, or the positions would point into another list.
QStringList titlesOf(const FullTextSearch& s, const QList<LyricSearchBatch>& batches)
{
    QStringList titles;
    for (const LyricSearchBatch& batch : batches) {
        for (const qsizetype t : batch.finds)
            titles.append(s.titles().at(t));
    }
    return titles;
}

} // namespace

// The job hands on what the search finds, in order, with its progress to the end, and
// ends with the error that stopped the search, the finds before it kept.
TEST_F(FullTextSearchTest, TheSearchJobHandsOnTheFindsInOrderAndEndsWithTheError)
{
    auto whole = std::make_shared<const FullTextSearch>(search(u"love"_s, false));
    QFuture<LyricSearchBatch> job = startLyricSearch(whole);
    job.waitForFinished();
    // The same search object is run again directly, so the job is measured against run() and not
    // against a list written out here.
    EXPECT_EQ(titlesOf(*whole, job.results()), found(*whole));
    EXPECT_TRUE(job.results().constLast().error.isEmpty());
    // Progress counts titles read, not finds: all six default titles, though four of them match.
    EXPECT_EQ(job.progressValue(), whole->titles().size());
    EXPECT_EQ(job.progressMaximum(), whole->titles().size());

    auto broken = std::make_shared<const FullTextSearch>(
        search(u"love"_s, false, { u"Exact"_s, u"Gone"_s, u"Reversed"_s, u"Wide"_s }));
    job = startLyricSearch(broken);
    job.waitForFinished();
    EXPECT_EQ(titlesOf(*broken, job.results()), QStringList { u"Exact"_s });
    const QString error = job.results().constLast().error;
    EXPECT_TRUE(error.contains(u"English\\Gone.txt"_s)) << error.toStdString();
}

// ABORT: a cancelled job begins no further title, and what the titles in hand find
// afterwards is not handed on.
TEST_F(FullTextSearchTest, ACancelledSearchJobHandsOnNothingAfterTheCancel)
{
    // A pipe in place of a lyric file lets the test cancel while a title is known to be in the
    // middle of being read.
    HeldLyric held(userFolder() + u"/Held.txt"_s);
    ASSERT_TRUE(held.made());
    QStringList titles { u"Exact"_s, u"Held"_s };
    // A hundred more titles that all match "love", so that any find handed on after the cancel
    // would show in the result count.
    for (int i = 0; i < 50; ++i)
        titles << u"Reversed"_s << u"Mine"_s;
    FullTextSearch::Input with;
    with.query = u"love"_s;
    with.exact = false;
    with.languageName = u"English"_s;
    with.titles = TitleList(titles);
    // "Held" has to be listed as a user title for the search to read it from the user folder,
    // where the pipe is.
    with.userTitles = std::make_shared<const TitleArena>(QStringList { u"Mine"_s, u"Held"_s });
    with.userFolder = userFolder();
    with.archive = &archive;
    auto job = startLyricSearch(std::make_shared<const FullTextSearch>(with));
    // "Exact" goes on at once; every find after "Held" waits for it.
    while (job.resultCount() == 0)
        QThread::yieldCurrentThread();
    // Before the cancel, a worker must already have the pipe open. Cancelled earlier, the job
    // might never begin "Held", and this wait would not end.
    held.waitForReader();
    job.cancel();
    // The text matches the query, so "Held" would be a find if the cancel did not hold it back.
    held.release("love");
    job.waitForFinished();
    EXPECT_TRUE(job.isCanceled());
    EXPECT_EQ(job.resultCount(), 1);
    EXPECT_EQ(job.resultAt(0).finds, QList<qsizetype> { 0 });
    EXPECT_LT(job.progressValue(), titles.size());
}
