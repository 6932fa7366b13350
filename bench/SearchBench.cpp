// Search benchmarks on generated data: the title search over a million titles and the
// full-text search over 20 000 lyrics, beside zlib inflating the same entries. The data
// is written to SEARCH_BENCH_DIR (titles.txt, Lyric.db), so that scripts/bench-search.sh
// can time grep and unzip on the very same files.

#include "core/archive/ArchiveReader.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/TitleArena.h"
#include "core/search/FullTextSearch.h"
#include "core/search/LyricIndex.h"
#include "core/search/TextMatch.h"
#include "gui/catalogue/TitleListModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

using namespace melodrix;

namespace {

constexpr int titleCount = 1'000'000;
constexpr int lyricCount = 20'000;
// The catalogues searched with and without a full-text index.
constexpr int indexedSizes[] = { 20'000, 200'000 };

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
// SEARCH_BENCH_PLAIN set: the indexed catalogues hold no accented word (lyrics wholly in
// ASCII, as many English ones are), in files of their own.
bool plainLyrics()
{
    return !qEnvironmentVariableIsEmpty("SEARCH_BENCH_PLAIN");
}
int drawnWords()
{
    return plainLyrics() ? wordCount - 4 : wordCount;
}

QByteArray phrase(std::mt19937& random, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        if (i)
            out += ' ';
        out += random() % 150 == 0 ? loveWords[random() % 5] : words[random() % drawnWords()];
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

// English lyrics of about 1.5 KiB each; one in twenty holds "love you". With `rare`, one in
// five hundred also holds "the silver train to Georgia", a phrase of few finds.
void generateArchive(const QString& path, int count = lyricCount, bool rare = false)
{
    std::mt19937 random(2);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create archive");
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        const QByteArray title = "Song " + QByteArray::number(i) + " " + phrase(random, 2);
        QByteArray lyric = QByteArray(57, '=') + "\r\n" + title + "\r\n" + QByteArray(57, '=') + "\r\n\r\n";
        for (int line = 0; line < 40; ++line)
            lyric += phrase(random, 4 + int(random() % 4)) + "\r\n";
        if (i % 20 == 0)
            lyric += "and I Love You so\r\n";
        if (rare && i % 500 == 7)
            lyric += "on the Silver Train to Georgia\r\n";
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

// The catalogues searched with and without an index, made when first needed.
QString indexedArchive(int count)
{
    const QString path = QDir(dataDir()).filePath(
        (plainLyrics() ? QStringLiteral("Lyric-plain-%1.db") : QStringLiteral("Lyric-%1.db")).arg(count));
    if (!QFileInfo::exists(path))
        generateArchive(path, count, true);
    return path;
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
    // The accented titles are folded once, when the box is ticked or at the first search.
    QElapsedTimer folding;
    folding.start();
    all.catalogueArena()->foldedTitles();
    state.counters["fold_once_ms"] = double(folding.nsecsElapsed()) / 1e6;
    state.counters["folded_titles"] = double(all.catalogueArena()->foldedTitles().titles.size());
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

// The title list in title order, as the catalogue keeps it once sorted: a search's finds
// come out sorted.
const TitleList& sortedTitles()
{
    static const TitleList sorted = [] {
        TitleList list = titles();
        sortTitles(list);
        return list;
    }();
    return sorted;
}

void BM_TitleSearchIntoSortedList(benchmark::State& state)
{
    const TitleList& all = sortedTitles();
    TitleListModel model;
    for (auto _ : state) {
        model.setSortedTitles(filterTitles(all, u"love"));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["found"] = double(model.rowCount());
}
BENCHMARK(BM_TitleSearchIntoSortedList)->Unit(benchmark::kMillisecond);

// Ignoring accents: the accented titles are folded once, beside the titles (not timed).
void BM_TitleSearchIgnoringAccentsIntoSortedList(benchmark::State& state)
{
    const TitleList& all = sortedTitles();
    all.catalogueArena()->foldedTitles();
    TitleListModel model;
    for (auto _ : state) {
        model.setSortedTitles(filterTitles(all, u"love", Folding::IgnoreAccents));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["found"] = double(model.rowCount());
}
BENCHMARK(BM_TitleSearchIgnoringAccentsIntoSortedList)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_FullTextSearch)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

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
BENCHMARK(BM_FullTextSearchFolding)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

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

// The same search with and without a full-text index, on catalogues of 20 000 and 200 000
// lyrics: the whole search, until its last find is in the sorted list as the page puts it.
struct IndexedCatalogue {
    ArchiveReader reader;
    std::shared_ptr<const TitleArena> arena;
    TitleList titles;
    LyricIndex index { QDir(dataDir()).filePath(QStringLiteral("cache")), QStringLiteral("Lyric.db") };
    LyricIndex::Source source;
    QString path;

    explicit IndexedCatalogue(int count)
        : path(indexedArchive(count))
    {
        reader.open(path);
        arena = std::make_shared<const TitleArena>(parseTitleList(reader.extract(QStringLiteral("English.txt"))));
        titles = TitleList(arena);
        source = { (plainLyrics() ? QStringLiteral("English-plain-%1") : QStringLiteral("English-%1")).arg(count),
            reader.digest(), titles.size() };
    }

    // Builds the index; its time in seconds.
    double build() const
    {
        QFile::remove(index.path(source.languageName));
        QElapsedTimer timer;
        timer.start();
        const quint64 generation = reader.generation();
        const bool built = index.build(
            source,
            [&](qsizetype i) {
                return reader.extract(melodrix::Catalogue::entryName(QStringLiteral("English"), titles.at(i)),
                    generation, ArchiveReader::Freshness::Throttled);
            },
            [](qsizetype, qsizetype) { return true; });
        if (!built)
            throw std::runtime_error("the index was not built");
        return double(timer.nsecsElapsed()) / 1e9;
    }
};

IndexedCatalogue& indexedCatalogue(int count)
{
    static std::map<int, std::unique_ptr<IndexedCatalogue>> catalogues;
    auto& c = catalogues[count];
    if (!c)
        c = std::make_unique<IndexedCatalogue>(count);
    if (c->index.state(c->source) != LyricIndex::State::Ready)
        c->build();
    return *c;
}

// Index build time and size beside the catalogue's.
void BM_IndexBuild(benchmark::State& state)
{
    IndexedCatalogue c(int(state.range(0)));
    double seconds = 0;
    for (auto _ : state)
        seconds = c.build();
    state.counters["build_s"] = seconds;
    state.counters["index_MB"] = double(QFileInfo(c.index.path(c.source.languageName)).size()) / 1e6;
    state.counters["catalogue_MB"] = double(QFileInfo(c.path).size()) / 1e6;
    state.counters["size_ratio"] = state.counters["index_MB"] / state.counters["catalogue_MB"];
}
BENCHMARK(BM_IndexBuild)->Arg(20'000)->Arg(200'000)->Iterations(1)->Unit(benchmark::kSecond);

// Arguments: lyrics, indexed (0, 1), exact (0, 1), query (0: "love you", a find in every
// twentieth lyric and both words in most; 1: "silver train", in one lyric in five hundred).
void BM_FullTextSearchIndexed(benchmark::State& state)
{
    IndexedCatalogue& c = indexedCatalogue(int(state.range(0)));
    FullTextSearch::Input input;
    input.query = state.range(3) ? QStringLiteral("silver train") : QStringLiteral("love you");
    input.exact = state.range(2) != 0;
    input.languageName = QStringLiteral("English");
    input.titles = c.titles;
    input.archive = &c.reader;
    if (state.range(1)) {
        input.index = &c.index;
        input.indexSource = c.source;
    }
    const FullTextSearch search(input);
    qsizetype found = 0;
    for (auto _ : state) {
        QList<qsizetype> finds;
        search.run([] { return false; }, [&](qsizetype title) { finds.append(title); });
        TitleListModel model;
        model.addTitles(search.titles(), finds);
        found = model.rowCount();
    }
    state.counters["found"] = double(found);
    state.counters["narrowed"] = search.narrowedByIndex();
}
BENCHMARK(BM_FullTextSearchIndexed)
    ->ArgsProduct({ { 20'000, 200'000 }, { 1 }, { 1, 0 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_FullTextSearchIndexed)
    ->ArgsProduct({ { 20'000, 200'000 }, { 0 }, { 1, 0 }, { 0, 1 } })
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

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

// Drops the pages of a file from the page cache, as after a reboot (no root needed).
void dropFromCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// `--build-index N`: the index of the catalogue of N lyrics, built unless it is sound; its
// build time, size and the catalogue's.
int buildIndexOnce(int count)
{
    IndexedCatalogue c(count);
    const double seconds = c.index.state(c.source) == LyricIndex::State::Ready ? 0 : c.build();
    std::printf("%d lyrics: index %.1f MB, catalogue %.1f MB (%.2f x), built in %.1f s%s\n", count,
        double(QFileInfo(c.index.path(c.source.languageName)).size()) / 1e6, double(QFileInfo(c.path).size()) / 1e6,
        double(QFileInfo(c.index.path(c.source.languageName)).size()) / double(QFileInfo(c.path).size()), seconds,
        seconds == 0 ? " (kept from an earlier run)" : "");
    return 0;
}

// `--cold-search N INDEXED EXACT QUERY`: the first search of a run, as after a reboot: the
// catalogue is open and its titles listed (the pick), then the pages of the catalogue,
// the index and its record are dropped from the cache, and the search runs in the list's
// order (SEARCH_BENCH_WARM set: nothing dropped, for the same search warm;
// SEARCH_BENCH_PARTS set: the index's two look-ups timed on their own first). Prints the
// milliseconds to the first screenful of finds (30, or all there are), to the last find
// in the list, the finds and whether the index narrowed the search.
int coldSearch(int count, bool indexed, bool exact, int query)
{
    IndexedCatalogue c(count);
    if (indexed && c.index.state(c.source) != LyricIndex::State::Ready)
        throw std::runtime_error("no sound index: run --build-index first");
    LyricIndex::forgetSoundFiles();
    // As at a pick, the archive's directory is indexed before the user can search.
    c.reader.extract(melodrix::Catalogue::entryName(QStringLiteral("English"), c.titles.at(0)));
    const QString indexPath = c.index.path(c.source.languageName);
    if (qEnvironmentVariableIsEmpty("SEARCH_BENCH_WARM")) {
        for (const QString& file : { c.path, indexPath, indexPath + QStringLiteral(".checked") })
            dropFromCache(file);
        // The pick read the central directory (to index the archive's entries) and the
        // title list: those are in the cache when the user searches.
        QFile archive(c.path);
        if (archive.open(QIODevice::ReadOnly)) {
            archive.seek(archive.size() - 22);
            const QByteArray end = archive.read(22);
            const auto u32 = [&](int at) {
                return qint64(quint8(end[at])) | qint64(quint8(end[at + 1])) << 8 | qint64(quint8(end[at + 2])) << 16
                    | qint64(quint8(end[at + 3])) << 24;
            };
            if (end.size() == 22 && u32(0) == 0x06054b50) {
                archive.seek(u32(16));
                archive.read(u32(12));
            }
        }
        c.reader.extract(QStringLiteral("English.txt"));
    }
    FullTextSearch::Input input;
    input.query = query ? QStringLiteral("silver train") : QStringLiteral("love you");
    input.exact = exact;
    input.languageName = QStringLiteral("English");
    input.titles = sortedWith(c.titles, sortedOrder(c.arena));
    input.archive = &c.reader;
    if (indexed) {
        input.index = &c.index;
        input.indexSource = c.source;
    }
    if (!qEnvironmentVariableIsEmpty("SEARCH_BENCH_PARTS") && indexed) {
        QElapsedTimer part;
        part.start();
        const auto proposed = c.index.candidates(c.source, input.query, exact);
        const double proposing = double(part.nsecsElapsed()) / 1e6;
        part.restart();
        const auto sure = c.index.sureFinds(c.source, input.query, exact);
        std::printf("proposed in %.1f ms, sure finds in %.1f ms (%s)\n", proposing, double(part.nsecsElapsed()) / 1e6,
            sure ? "known" : "not known");
    }
    QElapsedTimer timer;
    timer.start();
    const FullTextSearch search(input);
    QList<qsizetype> finds;
    double firstScreen = -1;
    search.run([] { return false; },
        [&](qsizetype title) {
            finds.append(title);
            if (finds.size() == 30)
                firstScreen = double(timer.nsecsElapsed()) / 1e6;
        });
    TitleListModel model;
    model.setSortedTitles(TitleList());
    model.addTitles(search.titles(), finds);
    const double all = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f %lld %d\n", firstScreen < 0 ? all : firstScreen, all, qlonglong(model.rowCount()),
        int(search.narrowedByIndex()));
    return 0;
}

int main(int argc, char** argv)
{
    generate();
    if (argc > 1 && std::strcmp(argv[1], "--generate-only") == 0)
        return 0;
    if (argc > 2 && std::strcmp(argv[1], "--build-index") == 0)
        return buildIndexOnce(std::atoi(argv[2]));
    if (argc > 5 && std::strcmp(argv[1], "--cold-search") == 0)
        return coldSearch(std::atoi(argv[2]), std::atoi(argv[3]) != 0, std::atoi(argv[4]) != 0, std::atoi(argv[5]));
    if (argc > 1 && std::strcmp(argv[1], "--generate-indexed") == 0) {
        for (const int count : indexedSizes)
            indexedArchive(count);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
