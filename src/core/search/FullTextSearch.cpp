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

#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace melodrix {

// What the threads of one run share, behind one lock: the next title to take, what each
// title gave, how far the finds have been handed on, and why the run ended early.
class FullTextSearch::Run {
public:
    Run(const TitleList& titles, const std::function<bool()>& stop, const std::function<void(qsizetype)>& found)
        : m_titles(titles)
        , m_stop(stop)
        , m_found(found)
        , m_results(size_t(titles.size()), Pending)
    {
    }

    // The next title for a thread, or -1 when the run is over.
    qsizetype take()
    {
        QMutexLocker locker(&m_lock);
        if (m_halted || m_next >= m_titles.size())
            return -1;
        if (m_stop()) {
            m_stopped = m_halted = true;
            dropFinished();
            return -1;
        }
        return m_next++;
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
    const QString& error() const { return m_error; }

private:
    enum Result : quint8 { Pending, Found, Missed, Failed };

    // At a stop, finds still held back behind a title in hand count as handed on before
    // it: what the run reports from now on is only the titles in hand, one per thread.
    void dropFinished()
    {
        for (qsizetype i = m_delivered; i < m_next; ++i) {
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
    const std::function<bool()>& m_stop;
    const std::function<void(qsizetype)>& m_found;
    QMutex m_lock;
    std::vector<Result> m_results;
    qsizetype m_next = 0;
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

QByteArray FullTextSearch::read(qsizetype index, bool& userFile) const
{
    const QString title = m_input.titles.at(index);
    userFile = m_userTitles && m_userTitles->contains(toCesu8(EncodeEntryName(title)));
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
    Run run(m_input.titles, stop, found);
    std::thread helper;
    // Whatever leaves this function, the helper ends first.
    const auto joinHelper = [&run, &helper] {
        if (helper.joinable()) {
            run.halt();
            helper.join();
        }
    };
    struct Guard {
        const decltype(joinHelper)& join;
        ~Guard() { join(); }
    } guard { joinHelper };
    if (m_input.titles.size() > 1 && std::thread::hardware_concurrency() != 1) {
        try {
            helper = std::thread([this, &run] { searchOn(run); });
        } catch (const std::system_error&) {
            // One thread does all the work then.
        }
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
