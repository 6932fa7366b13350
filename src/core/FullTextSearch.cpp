/*
 * Searches stored lyrics for a query that is prepared twice, as separate words and as one phrase.
 * For each title, run() has read() fetch the raw bytes and report whether they came from the
 * user's folder, and matches() uses that answer to choose between the two prepared queries. Lyrics
 * are not kept between runs, so each run reads them afresh.
 */
#include "FullTextSearch.h"

#include "ArchiveReader.h"
#include "Catalogue.h"
#include "EntryNames.h"
#include "Error.h"
#include "TextFile.h"
#include "Titles.h"

namespace melodrix {

FullTextSearch::FullTextSearch(Input input)
    : m_input(std::move(input))
    , m_words(m_input.query, TextQuery::Mode::AllWords)
    , m_phrase(m_input.query, TextQuery::Mode::Phrase)
{
    // These titles are already encoded, so read() must encode a title before it looks up its key
    // here.
    m_userKeys.reserve(m_input.userTitles.size());
    for (const QString& title : std::as_const(m_input.userTitles))
        m_userKeys.insert(titleKey(title));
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

QByteArray FullTextSearch::read(const QString& title, bool& userFile) const
{
    userFile = !m_userKeys.isEmpty() && m_userKeys.contains(titleKey(EncodeEntryName(title)));
    if (userFile) {
        const QString path = findFileIgnoringCase(m_input.userFolder, EncodeEntryName(title) + QStringLiteral(".txt"));
        return readTextFile(path, ArchiveReader::defaultEntryCap());
    }
    const QString entry = Catalogue::entryName(m_input.languageName, title);
    if (!m_input.archive)
        throw Error(QStringLiteral("File \"%1\" not found: there is no catalogue archive").arg(entry));
    return m_input.archive->extract(entry);
}

bool FullTextSearch::run(const std::function<bool()>& stop, const std::function<void(const QString&)>& found) const
{
    // A stop is noticed only between titles, and not after the last one: a run that gets through
    // the list returns true.
    for (const QString& title : m_input.titles) {
        if (stop())
            return false;
        bool userFile = false;
        const QByteArray lyric = read(title, userFile);
        if (matches(lyric, userFile))
            found(title);
    }
    return true;
}

} // namespace melodrix
