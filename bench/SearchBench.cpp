// Search benchmarks on generated data: the title search over a million titles and the
// full-text search over 20 000 lyrics, beside zlib inflating the same entries. The data
// is written to SEARCH_BENCH_DIR (titles.txt, Lyric.db), so that scripts/bench-search.sh
// can time grep and unzip on the very same files.

#include "core/archive/ArchiveReader.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/TitleArena.h"
#include "core/search/FullTextSearch.h"
#include "core/search/TextMatch.h"
#include "gui/catalogue/TitleListModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <stdexcept>
#include <zip.h>
#include <zlib.h>

using namespace melodrix;

namespace {

constexpr int titleCount = 1'000'000;
constexpr int lyricCount = 20'000;

QString dataDir()
{
    const QByteArray dir = qgetenv("SEARCH_BENCH_DIR");
    return dir.isEmpty() ? QDir::temp().filePath(QStringLiteral("melodrix-search-bench")) : QString::fromLocal8Bit(dir);
}

// Words holding "love" are drawn one time in a hundred and fifty.
const char* const loveWords[] = { "love", "Love", "glove", "clover", "lovely" };
const char* const words[] = { "heart", "night", "dance", "rain", "fire", "summer", "river", "blue", "moon", "dream",
    "road", "home", "baby", "time", "light", "gold", "wild", "song", "city", "angel", "stay", "forever", "hold",
    "shine", "you", "me", "my", "your", "and", "the", "of", "in", "on", "with", "tonight", "again", "never", "always",
    "sweet", "little", "girl", "boy", "world", "star", "sky", "sea", "wind", "fly", "run", "walk", "cry", "smile",
    "kiss", "touch", "feel", "know", "want", "need", "give", "take", "back", "down", "away", "over", "Árbol", "Señor",
    "Café", "Noël" };
constexpr int wordCount = int(sizeof words / sizeof *words);

QByteArray phrase(std::mt19937& random, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        if (i)
            out += ' ';
        out += random() % 150 == 0 ? loveWords[random() % 5] : words[random() % wordCount];
    }
    return out;
}

// Titles "Artist - Song", as 8-bit text (the accented words in Windows-1252).
void generateTitles(const QString& path)
{
    std::mt19937 random(1);
    QByteArray text;
    text.reserve(titleCount * 32);
    for (int i = 0; i < titleCount; ++i)
        text += phrase(random, 1 + int(random() % 2)) + " - " + phrase(random, 2 + int(random() % 3)) + '\n';
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QString::fromUtf8(text).toLatin1()) < 0)
        throw std::runtime_error("cannot write titles");
}

// English lyrics of about 1.5 KiB each; one in twenty holds "love you".
void generateArchive(const QString& path)
{
    std::mt19937 random(2);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create archive");
    QByteArray list;
    for (int i = 0; i < lyricCount; ++i) {
        const QByteArray title = "Song " + QByteArray::number(i) + " " + phrase(random, 2);
        QByteArray lyric = QByteArray(57, '=') + "\r\n" + title + "\r\n" + QByteArray(57, '=') + "\r\n\r\n";
        for (int line = 0; line < 40; ++line)
            lyric += phrase(random, 4 + int(random() % 4)) + "\r\n";
        if (i % 20 == 0)
            lyric += "and I Love You so\r\n";
        lyric = QString::fromUtf8(lyric).toLatin1();
        list += QString::fromUtf8(title).toLatin1() + "\r\n";
        void* copy = std::malloc(size_t(lyric.size()));
        std::memcpy(copy, lyric.constData(), size_t(lyric.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(lyric.size()), 1);
        const QByteArray name = "English/" + title + ".txt"; // flagged UTF-8 where it is not ASCII
        if (zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("cannot add entry");
    }
    void* copy = std::malloc(size_t(list.size()));
    std::memcpy(copy, list.constData(), size_t(list.size()));
    zip_file_add(archive, "English.txt", zip_source_buffer(archive, copy, zip_uint64_t(list.size()), 1), 0);
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write archive");
}

void generate()
{
    QDir().mkpath(dataDir());
    const QDir dir(dataDir());
    if (!QFileInfo::exists(dir.filePath(QStringLiteral("titles.txt"))))
        generateTitles(dir.filePath(QStringLiteral("titles.txt")));
    if (!QFileInfo::exists(dir.filePath(QStringLiteral("Lyric.db"))))
        generateArchive(dir.filePath(QStringLiteral("Lyric.db")));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

const TitleList& titles()
{
    static const TitleList list(std::make_shared<const TitleArena>(
        parseTitleList(readAll(QDir(dataDir()).filePath(QStringLiteral("titles.txt"))))));
    return list;
}

void BM_TitleSearch(benchmark::State& state)
{
    const TitleList& all = titles();
    qsizetype found = 0;
    for (auto _ : state) {
        const TitleList hits = filterTitles(all, u"love");
        found = hits.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["titles"] = double(all.size());
    state.counters["found"] = double(found);
}
BENCHMARK(BM_TitleSearch)->Unit(benchmark::kMillisecond);

// The same search with accents ignored, beside it on the same titles.
void BM_TitleSearchIgnoringAccents(benchmark::State& state)
{
    const TitleList& all = titles();
    qsizetype found = 0;
    for (auto _ : state) {
        found = filterTitles(all, u"love", Folding::IgnoreAccents).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_TitleSearchIgnoringAccents)->Unit(benchmark::kMillisecond);

// The whole SEARCH press: the finds also go into the visible list, sorted.
void BM_TitleSearchIntoList(benchmark::State& state)
{
    const TitleList& all = titles();
    TitleListModel model;
    for (auto _ : state) {
        model.setTitles(filterTitles(all, u"love"));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["found"] = double(model.rowCount());
}
BENCHMARK(BM_TitleSearchIntoList)->Unit(benchmark::kMillisecond);

struct Catalogue {
    ArchiveReader reader;
    TitleList titles;

    Catalogue()
    {
        reader.open(QDir(dataDir()).filePath(QStringLiteral("Lyric.db")));
        titles = TitleList(
            std::make_shared<const TitleArena>(parseTitleList(reader.extract(QStringLiteral("English.txt")))));
    }
};

const Catalogue& catalogue()
{
    static const Catalogue c;
    return c;
}

void BM_FullTextSearch(benchmark::State& state)
{
    const Catalogue& c = catalogue();
    FullTextSearch::Input input;
    input.query = QStringLiteral("love you");
    input.exact = true;
    input.languageName = QStringLiteral("English");
    input.titles = c.titles;
    input.archive = &c.reader;
    const FullTextSearch search(input);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        search.run([] { return false; }, [&](qsizetype) { ++found; });
    }
    state.counters["lyrics"] = double(c.titles.size());
    state.counters["found"] = found;
}
BENCHMARK(BM_FullTextSearch)->Unit(benchmark::kMillisecond);

// The full-text search as the lyric page runs it (two threads reading and matching) with
// letters compared by default (0) and with accents ignored (1), side by side on the same
// lyrics, for the ratio of the option on to off.
void BM_FullTextSearchFolding(benchmark::State& state)
{
    const Catalogue& c = catalogue();
    FullTextSearch::Input input;
    input.query = QStringLiteral("love you");
    input.exact = true;
    input.folding = state.range(0) ? Folding::IgnoreAccents : Folding::AsciiCase;
    input.languageName = QStringLiteral("English");
    input.titles = c.titles;
    input.archive = &c.reader;
    const FullTextSearch search(input);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        search.run([] { return false; }, [&](qsizetype) { ++found; });
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_FullTextSearchFolding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The matching alone, on the lyrics held in memory: off (0) and on (1).
void BM_LyricMatchFolding(benchmark::State& state)
{
    static const QList<QByteArray> lyrics = [] {
        QList<QByteArray> all;
        const TitleList& titles = catalogue().titles;
        for (qsizetype i = 0; i < titles.size(); ++i)
            all.append(
                catalogue().reader.extract(melodrix::Catalogue::entryName(QStringLiteral("English"), titles.at(i))));
        return all;
    }();
    const TextQuery query(u"love you", TextQuery::Mode::Phrase,
        state.range(0) ? Folding::IgnoreAccents : Folding::AsciiCase);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const QByteArray& lyric : lyrics)
            found += query.matchesCodePage(lyric);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_LyricMatchFolding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: the archive file read into memory and each English entry inflated with zlib,
// found through the central directory read beforehand.
struct RawEntry {
    qint64 headerOffset;
    qint64 compressedSize;
    qint64 size;
};

QList<RawEntry> englishEntries(const QByteArray& zipBytes)
{
    const auto u16 = [&](qint64 at) { return qint64(quint8(zipBytes[at]) | quint8(zipBytes[at + 1]) << 8); };
    const auto u32 = [&](qint64 at) { return u16(at) | u16(at + 2) << 16; };
    qint64 end = zipBytes.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        throw std::runtime_error("no end of central directory");
    QList<RawEntry> entries;
    qint64 at = u32(end + 16);
    for (qint64 i = 0, n = u16(end + 10); i < n; ++i) {
        const qint64 nameLength = u16(at + 28);
        const QByteArray name = zipBytes.mid(at + 46, nameLength);
        if (name.startsWith("English/") && u16(at + 10) == Z_DEFLATED)
            entries.append({ u32(at + 42), u32(at + 20), u32(at + 24) });
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    }
    return entries;
}

void BM_ZlibInflate(benchmark::State& state)
{
    const QString path = QDir(dataDir()).filePath(QStringLiteral("Lyric.db"));
    const QList<RawEntry> entries = englishEntries(readAll(path));
    z_stream z {};
    inflateInit2(&z, -MAX_WBITS);
    QByteArray out;
    for (auto _ : state) {
        const QByteArray zipBytes = readAll(path);
        const auto* base = reinterpret_cast<const Bytef*>(zipBytes.constData());
        for (const RawEntry& e : entries) {
            const qint64 data = e.headerOffset + 30 + (base[e.headerOffset + 26] | base[e.headerOffset + 27] << 8)
                + (base[e.headerOffset + 28] | base[e.headerOffset + 29] << 8);
            out.resize(e.size);
            inflateReset(&z);
            z.next_in = const_cast<Bytef*>(base + data);
            z.avail_in = uInt(e.compressedSize);
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(e.size);
            if (inflate(&z, Z_FINISH) != Z_STREAM_END)
                throw std::runtime_error("inflate failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    inflateEnd(&z);
    state.counters["lyrics"] = double(entries.size());
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    generate();
    if (argc > 1 && std::strcmp(argv[1], "--generate-only") == 0)
        return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
