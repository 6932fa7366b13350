/*
 * Runs a work function on a std::thread and brings its posted calls and its end back to the
 * owner's event loop as queued calls. Those calls carry the number of their run, so a live run can
 * be told from one that cancelAndWait() has abandoned. start() and cancelAndWait() belong on the
 * owning thread, since m_working and m_run have no lock.
 */
#include "BackgroundWorker.h"

#include "core/base/Error.h"

#include <QMetaObject>

#include <system_error>

namespace melodrix {

BackgroundWorker::BackgroundWorker(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
{
}

BackgroundWorker::~BackgroundWorker()
{
    cancelAndWait();
}

void BackgroundWorker::start(Work work)
{
    if (m_working)
        throw Error(tr("%1 is already working").arg(m_name));
    m_cancelRequested = false;
    m_cancelled = false;
    m_error.clear();
    m_working = true;
    const quint64 run = ++m_run;
    try {
        m_thread = std::thread([this, run, work = std::move(work)] {
            try {
                work(*this);
            } catch (const std::exception& e) {
                m_error = messageOf(e);
            } catch (...) {
                m_error = messageOf();
            }
            QMetaObject::invokeMethod(
                this, [this, run] { finish(run); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error& e) {
        // No thread came up, so no finish() will arrive to clear this.
        m_working = false;
        throw Error(tr("%1 cannot start: %2").arg(m_name, QString::fromLocal8Bit(e.what())));
    }
}

void BackgroundWorker::cancel()
{
    if (m_working)
        m_cancelRequested.store(true, std::memory_order_release);
}

void BackgroundWorker::acceptCancellation()
{
    m_cancelled = true;
    m_cancelRequested = false;
}

void BackgroundWorker::post(std::function<void()> call)
{
    const quint64 run = m_run;
    QMetaObject::invokeMethod(
        this,
        [this, run, call = std::move(call)] {
            if (m_working && run == m_run)
                call();
        },
        Qt::QueuedConnection);
}

void BackgroundWorker::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundWorker::finish(quint64 run)
{
    if (!m_working || run != m_run)
        return;
    // Queuing this call was the thread's last step, so the wait is short; after it m_error can be
    // read without a lock.
    join();
    const bool failed = !m_error.isEmpty();
    if (failed && m_onError)
        m_onError(m_error); // while the run still counts as working
    // If the error handler abandons run 4 (m_run becomes 5) and starts another (6), run 4 must not
    // report completion.
    if (!m_working || run != m_run)
        return; // abandoned while the error was shown
    // Cleared before the handler runs, so that it may call start() again.
    m_working = false;
    if (m_onComplete)
        m_onComplete(failed || m_cancelled);
}

bool BackgroundWorker::cancelAndWait()
{
    if (!m_working)
        return false;
    m_cancelRequested = true;
    join();
    m_working = false;
    ++m_run; // what the run posted is dropped on delivery
    return true;
}

} // namespace melodrix
