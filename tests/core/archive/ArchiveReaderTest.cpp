#include "core/archive/ArchiveReader.h"

#include "core/archive/ZipDirectory.h"
#include "core/base/Error.h"
#include "core/text/TitleHash.h"
#include "core/text/Titles.h"
#include "FuzzSupport.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <unordered_map>
#include <zip.h>

using namespace melodrix;
using test::ZipEntry;

namespace {

void run(const QString& program, const QStringList& args, const QString& folder, const QByteArray& input = {})
{
    const test::ProcessResult p = test::runProcess(program, args, input, folder);
    if (p.exitCode != 0)
        throw std::runtime_error((program + u' ' + args.join(u' ')).toStdString() + ": " + p.err.toStdString());
}

// What libzip reads from an archive: names (decoded as the ZIP format says) and contents.
QList<QPair<QString, QByteArray>> readWithLibzip(const QString& path)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        throw std::runtime_error("libzip cannot open " + path.toStdString());
    QList<QPair<QString, QByteArray>> entries;
    for (zip_int64_t i = 0, n = zip_get_num_entries(archive, 0); i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        const zip_int64_t got = data.isEmpty() ? 0 : zip_fread(file, data.data(), st.size);
        zip_fclose(file);
        EXPECT_EQ(got, zip_int64_t(st.size));
        entries.append({ QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_STRICT)), data });
    }
    zip_discard(archive);
    return entries;
}

// Archives of every kind the catalogues come in, in `folder`; returns their paths.
QStringList makeArchivesOfEveryKind(const QString& folder)
{
    const QDir dir(folder);
    const QByteArray words = QByteArray("All the words of a lyric, many times over. ").repeated(300);
    test::makeZip(dir.filePath("python.zip"),
        { { "English.txt", "Hello\r\n" }, { "English/Hello.txt", words }, { "Korean/Stored.txt", "plain", false, true },
            { QStringLiteral("English/Frère.txt"), "cp437" }, { QStringLiteral("Japanese/さくら.txt"), "utf8", true },
            { "English/Empty.txt", "" }, { "English/", "" } });

    // Info-ZIP: a tree with a name in UTF-8 on disk (read back as code page 437 by both),
    // plain, forced ZIP64, and streamed to a pipe (sizes in data descriptors).
    const QString tree = dir.filePath("tree");
    test::writeFile(tree + "/English/Hello.txt", words);
    test::writeFile(tree + QStringLiteral("/English/Café.txt"), "accent");
    test::writeFile(tree + "/English.txt", "Hello\r\nCafé\r\n");
    run("zip", { "-q", "-r", dir.filePath("infozip.zip"), "." }, tree);
    run("zip", { "-q", "-r", "-fz", dir.filePath("infozip64.zip"), "." }, tree);
    run("sh", { "-c", "zip -q -r - . > " + dir.filePath("infozip-stream.zip") }, tree);

    // Python: forced ZIP64 headers, data descriptors (written to a pipe), an Info-ZIP
    // Unicode path field, and an archive comment.
    const char* script = R"PY(
import struct, sys, zipfile, zlib
words = b"All the words of a lyric, many times over. " * 300
with zipfile.ZipFile("python64.zip", "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("English/Hello.txt", "w", force_zip64=True) as f:
        f.write(words)
    with z.open("English.txt", "w", force_zip64=True) as f:
        f.write(b"Hello\r\n")
with open("python-stream.zip", "wb") as out:
    class Pipe:
        def write(self, b): return out.write(b)
        def flush(self): out.flush()
    with zipfile.ZipFile(Pipe(), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("English/Hello.txt", words)
        z.writestr("English.txt", b"Hello\r\n")
raw = "Fr\u00e8re.txt".encode("cp437")
field = "Frère Unicode.txt".encode("utf-8")
class Info(zipfile.ZipInfo):
    def _encodeFilenameFlags(self): return raw, self.flag_bits
info = Info("x")
info.extra = struct.pack("<HHB", 0x7075, 5 + len(field), 1) + struct.pack("<I", zlib.crc32(raw)) + field
with zipfile.ZipFile("unicode-path.zip", "w") as z:
    z.writestr(info, b"unicode path")
    z.comment = b"a comment with PK\x05\x06 inside"
)PY";
    run(QStringLiteral(PYTHON_EXECUTABLE), { "-c", QString::fromUtf8(script) }, folder);

    // The catalogue tool's own output.
    run(QStringLiteral(MELODRIX_PACK), { QStringLiteral(MELODRIX_DATA_DIR "/lyrics"), dir.filePath("pack.zip") },
        folder);
    return { "python.zip", "infozip.zip", "infozip64.zip", "infozip-stream.zip", "python64.zip", "python-stream.zip",
        "unicode-path.zip", "pack.zip" };
}

QString damagedArchive(const char* name)
{
    return QStringLiteral(MELODRIX_TEST_DATA_DIR "/archives/") + QString::fromLatin1(name);
}

// An entry read piece by piece, as title lists are.
QByteArray inPieces(const ArchiveReader& reader, const QString& name)
{
    QByteArray whole;
    reader.extract(name, [&whole](QByteArrayView piece, qint64 size) {
        EXPECT_LE(whole.size() + piece.size(), size);
        whole += piece;
    });
    return whole;
}

QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

} // namespace

class ArchiveReaderTest : public testing::Test {
protected:
    QString zipPath(const QString& name = QStringLiteral("Lyric.db")) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ArchiveReaderTest, ReadsWhatLibzipReadsFromArchivesOfEveryKind)
{
    for (const QString& name : makeArchivesOfEveryKind(dir.path())) {
        SCOPED_TRACE(name.toStdString());
        const auto expected = readWithLibzip(zipPath(name));
        ArchiveReader reader;
        reader.open(zipPath(name));
        QStringList names;
        for (const auto& [entry, data] : expected) {
            names.append(entry);
            if (!entry.endsWith(u'/')) {
                EXPECT_EQ(reader.extract(entry), data) << entry.toStdString();
                EXPECT_EQ(inPieces(reader, entry), data) << entry.toStdString();
            }
        }
        EXPECT_EQ(reader.entryNames(), names);
        EXPECT_FALSE(names.isEmpty());
    }
}

// While the index of an archive just opened is being built, look-ups read the directory
// from its start: they find the same entries, the first of equal names included, with the
// same bounds on their bytes.
TEST_F(ArchiveReaderTest, LookUpsWithoutTheIndexFindWhatTheIndexFinds)
{
    QStringList archives = makeArchivesOfEveryKind(dir.path());
    test::makeZip(zipPath("twice.db"),
        { { "English/Hello.txt", "first" }, { "english\\HELLO.txt", "second" }, { "Korean/Ünï.txt", "u", true } });
    archives.append("twice.db");
    ASSERT_TRUE(QFile::copy(damagedArchive("overlapping.zip"), zipPath("overlapping.zip")));
    archives.append("overlapping.zip");
    for (const QString& name : std::as_const(archives)) {
        SCOPED_TRACE(name.toStdString());
        const auto bytes = ArchiveBytes::openFile(zipPath(name));
        const ZipIndex index(*bytes, name);
        ReadWindow window;
        QStringList lookUps { "Missing.txt", "English", "" };
        for (const QString& entry : ZipIndex::names(*bytes, name))
            lookUps << entry << entry.toUpper() << QString(entry).replace(u'/', u'\\');
        for (const QString& lookUp : std::as_const(lookUps)) {
            const auto indexed = index.find(lookUp, *bytes, 1, window);
            const auto scanned = ZipIndex::scan(lookUp, *bytes, index.end(), name);
            ASSERT_EQ(indexed.has_value(), scanned.has_value()) << lookUp.toStdString();
            if (indexed) {
                EXPECT_EQ(indexed->offset, scanned->offset) << lookUp.toStdString();
                // and the same bound on its bytes
                EXPECT_EQ(indexed->limit, scanned->limit) << lookUp.toStdString();
                EXPECT_EQ(indexed->bound, scanned->bound) << lookUp.toStdString();
            }
        }
    }
}

TEST_F(ArchiveReaderTest, FindsEntriesIgnoringCaseAndBackslashes)
{
    test::makeZip(zipPath(),
        { { "English.txt", "Hello\r\n" }, { "English/What%3f.txt", "lyric" },
            { "Korean/Stored.txt", "plain", false, true } });
    ArchiveReader reader;
    reader.open(zipPath());
    EXPECT_EQ(reader.extract("English.txt"), QByteArray("Hello\r\n"));
    EXPECT_EQ(reader.extract("english\\WHAT%3F.txt"), QByteArray("lyric"));
    EXPECT_EQ(reader.extract("Korean\\Stored.txt"), QByteArray("plain"));
    EXPECT_TRUE(reader.contains("ENGLISH/what%3F.TXT"));
    EXPECT_FALSE(reader.contains("English\\Missing.txt"));
}

TEST_F(ArchiveReaderTest, DecodesNamesAsCodePage437UnlessFlaggedUtf8)
{
    test::makeZip(zipPath(),
        { { QStringLiteral("English/Frère.txt"), "cp437" }, { QStringLiteral("Japanese/さくら.txt"), "utf8", true },
            { QStringLiteral("English/Ça.txt"), "flagged", true } });
    ArchiveReader reader;
    reader.open(zipPath());
    EXPECT_EQ(reader.entryNames(),
        (QStringList { QStringLiteral("English/Frère.txt"), QStringLiteral("Japanese/さくら.txt"),
            QStringLiteral("English/Ça.txt") }));
    EXPECT_EQ(reader.extract(QStringLiteral("English\\FRÈRE.txt")), QByteArray("cp437"));
    EXPECT_EQ(reader.extract(QStringLiteral("Japanese\\さくら.txt")), QByteArray("utf8"));
    EXPECT_EQ(reader.extract(QStringLiteral("english\\ça.txt")), QByteArray("flagged"));
}

TEST_F(ArchiveReaderTest, MissingEntryErrorNamesTheEntry)
{
    test::makeZip(zipPath(), { { "English.txt", "x" } });
    ArchiveReader reader;
    reader.open(zipPath());
    const QString message = errorOf([&] { reader.extract("English\\Gone.txt"); });
    EXPECT_TRUE(message.contains("English\\Gone.txt")) << message.toStdString();
    EXPECT_TRUE(message.contains("Lyric.db")) << message.toStdString();
}

TEST_F(ArchiveReaderTest, EntryLargerThanTheCapIsRefused)
{
    test::makeZip(zipPath(), { { "Big.txt", QByteArray(4096, 'a') }, { "Small.txt", "ok" } });
    ArchiveReader reader(1024);
    reader.open(zipPath());
    EXPECT_THROW(reader.extract("Big.txt"), Error);
    EXPECT_EQ(reader.extract("Small.txt"), QByteArray("ok"));
}

TEST_F(ArchiveReaderTest, DamagedArchivesGiveErrorsNotCrashes)
{
    // Not a ZIP at all, and an empty file.
    test::writeFile(zipPath("garbage.db"), QByteArray(300, '\x7f'));
    test::writeFile(zipPath("empty.db"), {});
    for (const char* name : { "garbage.db", "empty.db", "missing.db" }) {
        ArchiveReader reader;
        EXPECT_THROW(reader.open(zipPath(QString::fromLatin1(name))), Error) << name;
        EXPECT_FALSE(reader.isOpen());
    }

    // A deflated entry whose data is overwritten: the CRC check or the inflater fails.
    const QByteArray words = QByteArray("All the words of a lyric, many times over. ").repeated(200);
    test::makeZip(zipPath(), { { "English/Hello.txt", words } });
    QByteArray bytes = test::readFile(zipPath());
    const qsizetype dataStart = bytes.indexOf("Hello.txt") + 9;
    for (qsizetype i = dataStart + 10; i < dataStart + 60; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    test::writeFile(zipPath(), bytes);
    ArchiveReader reader;
    reader.open(zipPath());
    EXPECT_TRUE(errorOf([&] { reader.extract("English/Hello.txt"); }).contains("is damaged"));
    EXPECT_TRUE(errorOf([&] { inPieces(reader, "English/Hello.txt"); }).contains("is damaged"));
}

// Sizes in the central directory that the file cannot hold: an error naming the entry
// and the damage, before anything is allocated from them.
TEST_F(ArchiveReaderTest, SizesThatDoNotFitTheArchiveAreReportedAsDamage)
{
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        { "compressed-4gib.zip", "more than the archive holds" },
        { "zip64-compressed-1tib.zip", "more than the archive holds" },
        { "inflates-past-size.zip", "size that does not match" },
    };
    for (const auto& c : cases) {
        ArchiveReader reader;
        reader.open(damagedArchive(c.file));
        for (const QString& message : { errorOf([&] { reader.extract("English\\Hello.txt"); }),
                 errorOf([&] { inPieces(reader, "English\\Hello.txt"); }) }) {
            EXPECT_TRUE(
                message.contains("English\\Hello.txt") && message.contains("is damaged") && message.contains(c.says))
                << c.file << ": " << message.toStdString();
        }
        // The same through the in-memory entry point.
        const QStringList problems = fuzz::readEveryEntry(test::readFile(damagedArchive(c.file)));
        ASSERT_EQ(problems.size(), 1) << c.file;
        EXPECT_TRUE(problems[0].contains(c.says)) << problems[0].toStdString();
    }
}

// The index keeps only part of each name's hash: a look-up reads the stored name back
// and compares it, so names that differ in one letter, or are missing, are never taken
// for one another.
TEST_F(ArchiveReaderTest, LookUpsCompareTheStoredName)
{
    QList<ZipEntry> entries;
    for (int i = 0; i < 3000; ++i)
        entries.append({ QString("English/Song %1.txt").arg(i), QByteArray::number(i) });
    const QByteArray big = QByteArray("A long lyric line, over and over. ").repeated(30000); // several pieces
    entries.append({ QStringLiteral("English/Big.txt"), big });
    test::makeZip(zipPath(), entries);
    ArchiveReader reader;
    reader.open(zipPath());
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(reader.extract(QString("english\\SONG %1.TXT").arg(i)), QByteArray::number(i)) << i;
        EXPECT_FALSE(reader.contains(QString("English/Song %1.txt ").arg(i)));
        EXPECT_FALSE(reader.contains(QString("English/Song %1.txt").arg(i + 3000)));
        EXPECT_FALSE(reader.contains(QString("English/Sang %1.txt").arg(i)));
    }
    EXPECT_EQ(inPieces(reader, "English/Big.txt"), big);
}

// Two names whose hashes agree in every bit a small index keeps: the high half (its tag,
// lowest bit aside) and the top four bits of the low half (its slot among sixteen). Found
// by trying names until two meet, some 200 000 on average.
std::pair<QString, QString> namesWithEqualHashParts()
{
    constexpr quint64 kept = 0xFFFF'FFFE'F000'0000ull;
    std::unordered_map<quint64, int> seen;
    char key[32];
    for (int i = 0;; ++i) {
        const int length = std::snprintf(key, sizeof key, "english/song %d.txt", i);
        const auto [at, added] = seen.emplace(keyBytesHash(QByteArrayView(key, length)) & kept, i);
        if (!added)
            return { QString("English/Song %1.txt").arg(at->second), QString("English/Song %1.txt").arg(i) };
    }
}

TEST_F(ArchiveReaderTest, NamesWithEqualHashesAreToldApart)
{
    const auto [first, second] = namesWithEqualHashParts();
    test::makeZip(zipPath(), { { first, "first" } });
    ArchiveReader reader;
    reader.open(zipPath());
    EXPECT_EQ(reader.extract(first), QByteArray("first"));
    EXPECT_FALSE(reader.contains(second)) << second.toStdString();

    test::makeZip(zipPath(), { { first, "first" }, { second, "second" } });
    reader.open(zipPath());
    EXPECT_EQ(reader.extract(first.toUpper()), QByteArray("first"));
    EXPECT_EQ(reader.extract(second), QByteArray("second"));
}

// Names equal but for letter case or separator, and names stored twice: the first is
// read, whichever spelling is asked for, and every one stays listed. Many of them in a row
// cost no more to index than as many different names (bench/CatalogueBench).
TEST_F(ArchiveReaderTest, FirstOfEqualNamesWins)
{
    QList<ZipEntry> entries { { "English/Hello.txt", "first" }, { "english/HELLO.txt", "second" },
        { "English\\Hello.txt", "third" }, { "English/Hello.txt", "fourth" }, { "English/Other.txt", "other" } };
    for (int i = 0; i < 2000; ++i) {
        QString name = "english/hello.txt";
        const int letters[] = { 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12 };
        for (int bit = 0; bit < 12; ++bit) {
            if (i & (1 << bit))
                name[letters[bit]] = name[letters[bit]].toUpper();
        }
        entries.append({ name, QByteArray::number(i) });
    }
    test::makeZip(zipPath(), entries);
    ArchiveReader reader;
    reader.open(zipPath());
    for (const char* asked : { "English\\hello.txt", "ENGLISH/HELLO.TXT", "english/hello.txt" })
        EXPECT_EQ(reader.extract(asked), QByteArray("first")) << asked;
    EXPECT_EQ(reader.extract("english/other.txt"), QByteArray("other"));
    EXPECT_EQ(reader.entryNames().size(), entries.size());
}

// Entries whose bytes overlap another's or the central directory are refused one by one;
// the sound entries around them read as usual.
TEST_F(ArchiveReaderTest, EntriesThatOverlapAreRefused)
{
    const struct {
        const char* name;
        const char* says; // empty: reads
    } cases[] = {
        { "English/One.txt", "" },
        { "English/Two.txt", "shares its data with another entry" },
        { "English/Same.txt", "shares its data with another entry" },
        { "English/Long.txt", "runs into the entry after it" },
        { "English/Next.txt", "" },
        { "English/Last.txt", "runs into the central directory" },
    };
    const QByteArray text = QByteArray("I love you so\r\n").repeated(4);
    ArchiveReader reader;
    reader.open(damagedArchive("overlapping.zip"));
    for (const auto& c : cases) {
        if (*c.says == 0) {
            EXPECT_EQ(reader.extract(c.name), text) << c.name;
            EXPECT_EQ(inPieces(reader, c.name), text) << c.name;
            continue;
        }
        for (const QString& message :
            { errorOf([&] { reader.extract(c.name); }), errorOf([&] { inPieces(reader, c.name); }) }) {
            EXPECT_TRUE(message.contains(c.name) && message.contains("is damaged") && message.contains(c.says))
                << c.name << ": " << message.toStdString();
        }
    }
}

TEST_F(ArchiveReaderTest, TwoThreadsExtractAtOnce)
{
    QList<ZipEntry> entries;
    for (int i = 0; i < 200; ++i)
        entries.append(
            { QString("English/%1.txt").arg(i), QByteArray("lyric number ").repeated(i + 1) + QByteArray::number(i) });
    test::makeZip(zipPath(), entries);
    ArchiveReader reader;
    reader.open(zipPath());
    std::atomic<int> wrong { 0 };
    const auto readAll = [&] {
        for (int round = 0; round < 5; ++round) {
            for (const ZipEntry& e : entries)
                wrong += reader.extract(e.name) != e.data;
        }
    };
    std::thread other(readAll);
    readAll();
    other.join();
    EXPECT_EQ(wrong, 0);
}

// A catalogue copied over the open one: truncated and rewritten in place, same inode.
TEST_F(ArchiveReaderTest, AnArchiveRewrittenInPlaceIsReopenedOrReportedAsChanged)
{
    test::makeZip(zipPath("old.zip"), { { "English.txt", "Old\r\n" }, { "English/Old.txt", "old lyric" } });
    test::makeZip(zipPath("new.zip"),
        { { "English.txt", "New\r\nOther\r\n" }, { "English/New.txt", "new lyric, longer" } });
    QFile::copy(zipPath("old.zip"), zipPath());
    ArchiveReader reader;
    reader.open(zipPath());
    const quint64 before = reader.generation();
    EXPECT_EQ(reader.extract("English\\Old.txt", before), QByteArray("old lyric"));

    QFile file(zipPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(test::readFile(zipPath("new.zip")));
    file.close();

    EXPECT_EQ(errorOf([&] { reader.extract("English\\Old.txt", before); }), ArchiveReader::changedMessage());
    EXPECT_EQ(reader.extract("English.txt"), QByteArray("New\r\nOther\r\n"));
    EXPECT_NE(reader.generation(), before);
    EXPECT_TRUE(reader.contains("English\\New.txt"));
    EXPECT_FALSE(reader.contains("English\\Old.txt"));
    EXPECT_FALSE(reader.refresh());
}

// Reads on two threads while a third keeps rewriting the file in place: every read gives
// the content of one archive or another, or the changed message; nothing crashes.
TEST_F(ArchiveReaderTest, ReadsRacingARewriteEndCleanly)
{
    const QByteArray oldText = QByteArray("old words ").repeated(3000);
    const QByteArray newText = QByteArray("new words, other length ").repeated(2000);
    test::makeZip(zipPath("old.zip"), { { "English.txt", "Song\r\n" }, { "English/Song.txt", oldText } });
    test::makeZip(zipPath("new.zip"),
        { { "English/Pad.txt", QByteArray(5000, 'p'), false, true }, { "English.txt", "Song\r\n" },
            { "English/Song.txt", newText } });
    const QByteArray versions[] = { test::readFile(zipPath("old.zip")), test::readFile(zipPath("new.zip")) };
    test::writeFile(zipPath(), versions[0]);
    ArchiveReader reader;
    reader.open(zipPath());

    std::atomic<bool> done { false };
    std::atomic<int> unexpected { 0 };
    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            QFile file(zipPath());
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(versions[(i + 1) % 2]);
        }
        done = true;
    });
    const auto readWhileWriting = [&] {
        while (!done) {
            for (bool pinned : { false, true }) {
                try {
                    const QByteArray text = pinned ? reader.extract("English\\Song.txt", reader.generation())
                                                   : reader.extract("English\\Song.txt");
                    unexpected += text != oldText && text != newText;
                } catch (const Error& e) {
                    // Changed, or caught half written while reopening.
                    unexpected += e.message() != ArchiveReader::changedMessage()
                        && !e.message().startsWith("Cannot open archive");
                }
            }
        }
    };
    std::thread other(readWhileWriting);
    readWhileWriting();
    other.join();
    writer.join();
    EXPECT_EQ(unexpected, 0);
}

// Entry offsets beyond 4 GiB (ZIP64) are kept whole beside those below, those read before
// the first of them included, and every entry is still bounded by the nearest start after
// its own.
TEST(ZipIndexTest, OffsetsBeyondFourGibKeepTheBoundsOfTheOthers)
{
    const auto put16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&](QByteArray& b, quint32 v) {
        put16(b, quint16(v & 0xFFFF));
        put16(b, quint16(v >> 16));
    };
    QByteArray file(64, '\0'); // where the entries' data would be
    const qsizetype directoryAt = file.size();
    const std::pair<const char*, quint64> entries[]
        = { { "c.txt", 0x20 }, { "b.txt", 0x100000005ull }, { "a.txt", 0x10 } };
    for (const auto& [name, offset] : entries) {
        const bool wide = offset > 0xFFFFFFFFull;
        put32(file, 0x02014B50);
        put16(file, 45);
        put16(file, 45);
        put16(file, 0); // flags
        put16(file, 0); // stored
        put32(file, 0); // time and date
        put32(file, 0); // crc
        put32(file, 0); // compressed size
        put32(file, 0); // size
        put16(file, quint16(std::strlen(name)));
        put16(file, wide ? 12 : 0);
        put16(file, 0);
        put16(file, 0);
        put16(file, 0);
        put32(file, 0);
        put32(file, wide ? 0xFFFFFFFFu : quint32(offset));
        file.append(name);
        if (wide) {
            put16(file, 0x0001);
            put16(file, 8);
            put32(file, quint32(offset & 0xFFFFFFFFu));
            put32(file, quint32(offset >> 32));
        }
    }
    const qsizetype directorySize = file.size() - directoryAt;
    put32(file, 0x06054B50);
    put16(file, 0);
    put16(file, 0);
    put16(file, 3);
    put16(file, 3);
    put32(file, quint32(directorySize));
    put32(file, quint32(directoryAt));
    put16(file, 0);

    const auto bytes = ArchiveBytes::fromMemory(file);
    const ZipIndex index(*bytes, QStringLiteral("test.zip"));
    ReadWindow window;
    const std::optional<ZipDirectoryEntry> a = index.find(u"a.txt", *bytes, 1, window);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->offset, 0x10u);
    EXPECT_EQ(a->bound, ZipDirectoryEntry::Bound::NextEntry);
    EXPECT_EQ(a->limit, 0x20u);
    const std::optional<ZipDirectoryEntry> c = index.find(u"c.txt", *bytes, 1, window);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->bound, ZipDirectoryEntry::Bound::Directory); // the next start lies beyond it
    EXPECT_EQ(c->limit, quint64(directoryAt));
}
