#pragma once

#include "core/search/FullTextSearch.h"
#include "core/search/LyricIndex.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace melodrix {

// What a search job hands on: finds, by index in the search's titles, and in the last
// batch of a search that a lyric it could not read ended, that error's message. (Not the
// future's exception: Qt lets that replace the results, and the finds before an error
// stay listed.)
struct LyricSearchBatch {
    QList<qsizetype> finds;
    QString error;
};

// The search through the lyric texts as a job on Qt's thread pool. Its results are
// batches of finds in title order, each handed on as soon as the titles before it are
// done; a page that takes whatever is ready at once lists many in one pass when they come
// quickly. Its progress is the number of titles begun, of all. cancel() stops it before
// the next title; what the titles in hand then find is dropped, so that an aborted
// search adds nothing after the abort.
QFuture<LyricSearchBatch> startLyricSearch(std::shared_ptr<const FullTextSearch> search);
// The job's body, on the calling thread (tests).
void runLyricSearch(QPromise<LyricSearchBatch>& promise, const FullTextSearch& search);

// Work that only saves time later: one thread at idle priority, so that it runs when
// nothing else wants the processor, and never holds up a search.
QThreadPool& idlePool();

// Makes the language's index usable in the background (LyricIndex::prepare) on the idle
// pool: verifies it, or builds it from `read`. Progress: lyrics indexed, of all. cancel()
// stops it within one lyric, or within one step of SQLite's checks; nothing is kept.
// `index` must outlive the job.
QFuture<LyricIndex::State> startIndexPreparation(const LyricIndex& index, const LyricIndex::Source& source,
    LyricIndex::Reader read);

} // namespace melodrix
