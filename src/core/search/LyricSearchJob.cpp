#include "LyricSearchJob.h"

#include "core/base/Error.h"

#include <QtConcurrent/QtConcurrentRun>

#include <limits>
#include <utility>

namespace melodrix {

namespace {

    int progressOf(qsizetype n)
    {
        return int(std::min<qsizetype>(n, std::numeric_limits<int>::max()));
    }

} // namespace

void runLyricSearch(QPromise<LyricSearchBatch>& promise, const FullTextSearch& search)
{
    promise.start();
    promise.setProgressRange(0, progressOf(search.titles().size()));
    // `stop` and `found` are never called at the same time (FullTextSearch::run), so
    // what they share needs no lock of its own. The finds that one title's end lets go
    // (a title waits for those before it) go on together, before another title begins:
    // none waits on a slow lyric.
    QList<qsizetype> held;
    const auto send = [&] {
        if (!held.isEmpty())
            promise.addResult(LyricSearchBatch { std::exchange(held, {}), QString() });
    };
    try {
        search.run(
            [&](qsizetype next) {
                send();
                if (promise.isCanceled())
                    return true;
                promise.setProgressValue(progressOf(next));
                return false;
            },
            [&](qsizetype title) { held.append(title); });
        send();
        if (!promise.isCanceled())
            promise.setProgressValue(progressOf(search.titles().size()));
    } catch (const Error& e) {
        promise.addResult(LyricSearchBatch { std::exchange(held, {}), e.message() });
    }
    promise.finish();
}

QFuture<LyricSearchBatch> startLyricSearch(std::shared_ptr<const FullTextSearch> search)
{
    return QtConcurrent::run([](QPromise<LyricSearchBatch>& promise,
                                 const std::shared_ptr<const FullTextSearch>& s) { runLyricSearch(promise, *s); },
        std::move(search));
}

QThreadPool& idlePool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setThreadPriority(QThread::IdlePriority);
        return p;
    }();
    return *pool;
}

QFuture<LyricIndex::State> startIndexPreparation(const LyricIndex& index, const LyricIndex::Source& source,
    LyricIndex::Reader read)
{
    return QtConcurrent::run(&idlePool(),
        [&index, source, read = std::move(read)](QPromise<LyricIndex::State>& promise) {
            promise.setProgressRange(0, progressOf(source.titleCount));
            promise.addResult(index.prepare(source, read, [&promise](qsizetype done, qsizetype) {
                promise.setProgressValue(progressOf(done));
                return !promise.isCanceled();
            }));
        });
}

} // namespace melodrix
