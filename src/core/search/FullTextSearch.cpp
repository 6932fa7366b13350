#include "FullTextSearch.h"

#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/TitleFiles.h"
#include "core/text/Cesu8.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"
#include "core/text/Titles.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>

#include <new>
#include <vector>

namespace melodrix {

namespace {

    // How many of the lyrics an index proposes are asked for from the disk ahead, at once.
    constexpr qsizetype prefetchedEntries = 2048;

} // namespace

// What the threads of one run share, behind one lock: the next title to take, what each
// title gave, how far the finds have been handed on, and why the run ended early.
class FullTextSearch::Run {
public:
    // `toRead`: the titles to read, in order; the others are passed over (none: read all),
    // but for `sure`, which match unread.
    Run(const TitleList& titles, std::optional<std::vector<qsizetype>> toRead, const std::vector<qsizetype>& sure,
        const std::function<bool(qsizetype)>& stop, const std::function<void(qsizetype)>& found)
        : m_titles(titles)
        , m_toRead(std::move(toRead))
        , m_stop(stop)
        , m_found(found)
        , m_results(size_t(titles.size()), m_toRead ? Missed : Pending)
    {
        if (m_toRead) {
            for (const qsizetype title : *m_toRead)
                m_results[size_t(title)] = Pending;
        }
        for (const qsizetype title : sure)
            m_results[size_t(title)] = Found;
    }

    // Hands on the finds that need no reading up to the first title to read.
    void deliverReady()
    {
        QMutexLocker locker(&m_lock);
        deliver();
    }

    // The next title for a thread, or -1 when the run is over.
    qsizetype take()
    {
        QMutexLocker locker(&m_lock);
        const qsizetype count = m_toRead ? qsizetype(m_toRead->size()) : m_titles.size();
        if (m_halted || m_taken >= count)
            return -1;
        const qsizetype title = m_toRead ? (*m_toRead)[size_t(m_taken)] : m_taken;
        if (m_stop(title)) {
            m_stopped = m_halted = true;
            dropFinished(title);
            return -1;
        }
        ++m_taken;
        return title;
    }

    void done(qsizetype title, bool matched)
    {
        QMutexLocker locker(&m_lock);
        m_results[size_t(title)] = matched ? Found : Missed;
        deliver();
    }

    void failed(qsizetype title, const QString& message)
    {
        QMutexLocker locker(&m_lock);
        m_results[size_t(title)] = Failed;
        if (m_error.isEmpty() || title < m_errorTitle) {
            m_error = message;
            m_errorTitle = title;
        }
        m_halted = true;
        deliver();
    }

    // Lets no thread begin another title.
    void halt()
    {
        QMutexLocker locker(&m_lock);
        m_halted = true;
    }

    bool stopped() const { return m_stopped; }
    qsizetype count() const { return m_toRead ? qsizetype(m_toRead->size()) : m_titles.size(); }
    const QString& error() const { return m_error; }

private:
    enum Result : quint8 { Pending, Found, Missed, Failed };

    // At a stop, finds still held back behind a title in hand count as handed on before
    // it: what the run reports from now on is only the titles in hand, one per thread.
    void dropFinished(qsizetype next)
    {
        for (qsizetype i = m_delivered; i < next; ++i) {
            if (m_results[size_t(i)] == Found)
                m_results[size_t(i)] = Missed;
        }
    }

    // Hands on the finds of the titles done so far, in title order, up to the first
    // title still being read or the first that failed.
    void deliver()
    {
        while (m_delivered < m_titles.size()) {
            const Result r = m_results[size_t(m_delivered)];
            if (r == Pending || r == Failed)
                return;
            if (r == Found)
                m_found(m_delivered);
            ++m_delivered;
        }
    }

    const TitleList& m_titles;
    const std::optional<std::vector<qsizetype>> m_toRead;
    const std::function<bool(qsizetype)>& m_stop;
    const std::function<void(qsizetype)>& m_found;
    QMutex m_lock;
    std::vector<Result> m_results;
    qsizetype m_taken = 0; // of the titles to read
    qsizetype m_delivered = 0;
    bool m_halted = false;
    bool m_stopped = false;
    QString m_error;
    qsizetype m_errorTitle = -1;
};

FullTextSearch::FullTextSearch(Input input)
    : m_input(std::move(input))
    , m_words(m_input.query, TextQuery::Mode::AllWords, m_input.folding)
    , m_phrase(m_input.query, TextQuery::Mode::Phrase, m_input.folding)
{
    if (m_input.userTitles && !m_input.userTitles->isEmpty())
        m_userTitles = std::make_unique<TitleSet>(*m_input.userTitles);
    if (m_input.archive && m_input.archiveGeneration == 0)
        m_input.archiveGeneration = m_input.archive->generation();
}

bool FullTextSearch::matches(QByteArrayView lyric, bool userFile) const
{
    const TextQuery& query = userFile || !m_input.exact ? m_words : m_phrase;
    // Texts marked as UTF-16 are decoded; 8-bit texts are matched as they are stored,
    // which gives the answer their decoded text would.
    if (startsWithFF(lyric))
        return query.matches(decodeText(lyric, userFile ? TextOrigin::UserFile : TextOrigin::Catalogue, true));
    return query.matchesCodePage(lyric);
}

bool FullTextSearch::isUserFile(qsizetype index) const
{
    if (!m_userTitles)
        return false;
    // The title's entry name (EncodeEntryName) made from its bytes: the four characters
    // it escapes are ASCII, and so single bytes in CESU-8.
    const QByteArrayView title = m_input.titles.bytes(index);
    thread_local QByteArray encoded;
    encoded.resize(0);
    for (const char c : title) {
        switch (c) {
        case '*':
            encoded += "%2A";
            break;
        case '/':
            encoded += "%2F";
            break;
        case ':':
            encoded += "%3A";
            break;
        case '?':
            encoded += "%3F";
            break;
        default:
            encoded += c;
        }
    }
    return m_userTitles->contains(encoded);
}

std::optional<FullTextSearch::Plan> FullTextSearch::plan() const
{
    const TitleArena* catalogue = m_input.titles.catalogueArena();
    if (!m_input.index || !catalogue || m_input.indexSource.titleCount != catalogue->size())
        return std::nullopt;
    // A query that most lyrics answer: the plain lyrics that match are known, and only the
    // others are read (those the index proposes, when there are many).
    const std::optional<LyricIndex::Known> known
        = m_input.index->knownFinds(m_input.indexSource, m_input.query, m_input.exact);
    std::optional<std::vector<bool>> candidates;
    if (!known || qsizetype(std::count(known->plain.begin(), known->plain.end(), false)) > catalogue->size() / 16) {
        candidates = m_input.index->candidates(m_input.indexSource, m_input.query, m_input.exact);
        if (!candidates && !known)
            return std::nullopt;
    }
    // The user's lyrics are always read, also where a catalogue title names one.
    Plan plan;
    for (qsizetype i = 0; i < m_input.titles.size(); ++i) {
        const TitleList::Ref ref = m_input.titles.ref(i);
        if ((ref & TitleList::userRef) || isUserFile(i))
            plan.toRead.push_back(i);
        else if (known && known->sure[ref])
            plan.sure.push_back(i);
        else if ((!known || !known->plain[ref]) && (!candidates || (*candidates)[ref]))
            plan.toRead.push_back(i);
    }
    return plan;
}

void FullTextSearch::prefetch(const std::vector<qsizetype>& toRead) const
{
    // The first of them: a pass over more reads long enough for the system's own reading
    // ahead to matter less.
    QStringList entries;
    for (const qsizetype title : toRead) {
        if (entries.size() == prefetchedEntries)
            break;
        if (!isUserFile(title))
            entries.append(Catalogue::entryName(m_input.languageName, m_input.titles.at(title)));
    }
    m_input.archive->prefetch(entries);
}

bool FullTextSearch::narrowedByIndex() const
{
    return plan().has_value();
}

QByteArray FullTextSearch::read(qsizetype index, bool& userFile) const
{
    const QString title = m_input.titles.at(index);
    userFile = isUserFile(index);
    if (userFile) {
        const QString path = findFileIgnoringCase(m_input.userFolder, EncodeEntryName(title) + QStringLiteral(".txt"));
        return readTextFile(path, ArchiveReader::defaultEntryCap());
    }
    const QString entry = Catalogue::entryName(m_input.languageName, title);
    if (!m_input.archive)
        throw Error(
            QCoreApplication::translate("FullTextSearch", "File \"%1\" not found: there is no catalogue archive")
                .arg(entry));
    if (m_input.archiveGeneration == 0)
        return m_input.archive->extract(entry);
    return m_input.archive->extract(entry, m_input.archiveGeneration, ArchiveReader::Freshness::Throttled);
}

void FullTextSearch::searchOn(Run& run) const
{
    for (qsizetype i = run.take(); i >= 0; i = run.take()) {
        try {
            bool userFile = false;
            const QByteArray lyric = read(i, userFile);
            run.done(i, matches(lyric, userFile));
        } catch (const Error& e) {
            run.failed(i, e.message());
        } catch (const std::bad_alloc&) {
            run.failed(i,
                QCoreApplication::translate("FullTextSearch", "Not enough memory to search \"%1\"")
                    .arg(m_input.titles.at(i)));
        }
    }
}

bool FullTextSearch::run(const std::function<bool()>& stop, const std::function<void(qsizetype)>& found) const
{
    return run(std::function<bool(qsizetype)>([&stop](qsizetype) { return stop(); }), found);
}

bool FullTextSearch::run(const std::function<bool(qsizetype)>& stop, const std::function<void(qsizetype)>& found) const
{
    std::optional<Plan> planned = plan();
    std::optional<std::vector<qsizetype>> toRead;
    std::vector<qsizetype> sure;
    if (planned) {
        toRead = std::move(planned->toRead);
        sure = std::move(planned->sure);
    }
    // Lyrics spread thinly over the archive are asked for ahead; most of them are read
    // faster in the windows that a pass in file order takes anyway.
    if (toRead && m_input.archive && qsizetype(toRead->size()) <= m_input.titles.size() / 8)
        prefetch(*toRead);
    Run run(m_input.titles, std::move(toRead), sure, stop, found);
    run.deliverReady();
    // A helper from Qt's pool when one is free at once (never queued: this run would wait
    // for it); whatever leaves this function, the helper ends first.
    QSemaphore helperDone;
    bool helping = false;
    const auto joinHelper = [&] {
        if (helping) {
            run.halt();
            helperDone.acquire();
            helping = false;
        }
    };
    struct Guard {
        const decltype(joinHelper)& join;
        ~Guard() { join(); }
    } guard { joinHelper };
    if (run.count() > 1) {
        helping = QThreadPool::globalInstance()->tryStart([this, &run, &helperDone] {
            searchOn(run);
            helperDone.release();
        });
    }
    searchOn(run);
    joinHelper();
    if (!run.error().isEmpty())
        throw Error(run.error());
    // Reads look at the file only now and then; a change in between is reported here.
    if (!run.stopped() && m_input.archive && m_input.archiveGeneration != 0
        && !m_input.archive->isCurrent(m_input.archiveGeneration))
        throw Error(ArchiveReader::changedMessage());
    return !run.stopped();
}

} // namespace melodrix
