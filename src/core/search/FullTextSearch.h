#pragma once

#include "core/catalogue/TitleArena.h"
#include "core/search/LyricIndex.h"
#include "core/search/TextMatch.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace melodrix {

class ArchiveReader;

// The search through every lyric of one language. Its inputs are fixed when it is made,
// so it can run on a worker thread while the page goes on: it reads no list the page
// may change, only the archive and the user's files. It reads and matches on two
// threads (the caller's and one of Qt's pool when one is free), since inflating is most
// of its cost.
class FullTextSearch final {
public:
    struct Input {
        QString query;
        bool exact = true; // catalogue lyrics: the whole query as a phrase, else every word
        Folding folding = Folding::AsciiCase; // how letters compare, in both kinds of match
        QString languageName; // names the archive folder of the texts
        TitleList titles; // in search order
        // The titles (encoded) that are the user's own files; none when null.
        std::shared_ptr<const TitleArena> userTitles;
        QString userFolder; // the language's user folder
        const ArchiveReader* archive = nullptr; // null when there is no catalogue
        // The state of the archive that the titles come from (ArchiveReader::generation);
        // 0 takes the archive as it is when the search is made. Once the file changes,
        // reading it ends the run with an error.
        quint64 archiveGeneration = 0;
        // Proposes the catalogue lyrics worth reading: every one that matches is among its
        // candidates. None, or one that cannot say for this query: every lyric is read.
        const LyricIndex* index = nullptr;
        LyricIndex::Source indexSource; // of the titles' catalogue title list
    };

    explicit FullTextSearch(Input input);

    // Goes through the titles, two at a time. Before each title `stop` is asked; once it
    // says yes, no further title is begun, the ones being read are finished, and the run
    // returns false. Every title whose lyric matches is handed to `found` (by its index
    // in titles()) as soon as the
    // titles before it are done, so finds arrive in title order. A user's lyric is always
    // matched word by word. Throws Error when a lyric cannot be read; the finds before
    // it stay reported. `stop` and `found` are never called at the same time, but may be
    // called from either thread.
    bool run(const std::function<bool()>& stop, const std::function<void(qsizetype title)>& found) const;
    // The same; `stop` is told which title (by index in titles()) is begun next, every
    // title before it having been begun or passed over. With an index, the catalogue
    // lyrics it does not propose are passed over unread, and those it knows to match
    // are found unread.
    bool run(const std::function<bool(qsizetype next)>& stop, const std::function<void(qsizetype title)>& found) const;

    // Whether the index proposes lyrics for this search (tests and benchmarks).
    bool narrowedByIndex() const;

    const TitleList& titles() const { return m_input.titles; }

    // Whether one lyric, as stored, matches.
    bool matches(QByteArrayView lyric, bool userFile) const;

private:
    class Run;
    QByteArray read(qsizetype title, bool& userFile) const;
    void searchOn(Run& run) const;
    bool isUserFile(qsizetype title) const;
    // What the index makes of the search: the titles to read, in order, and those that
    // match without reading; none when every title is to be read.
    struct Plan {
        std::vector<qsizetype> toRead;
        std::vector<qsizetype> sure;
    };
    std::optional<Plan> plan() const;
    // Asks the disk for the first of the catalogue lyrics to read, all at once.
    void prefetch(const std::vector<qsizetype>& toRead) const;

    Input m_input;
    std::unique_ptr<TitleSet> m_userTitles;
    TextQuery m_words;
    TextQuery m_phrase;
};

} // namespace melodrix
