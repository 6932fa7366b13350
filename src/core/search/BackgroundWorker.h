#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace melodrix {

// Runs one piece of work at a time on its own thread. The work cooperates: it looks at
// cancellationPending() and, when it stops early, calls acceptCancellation(). Everything
// the worker reports (posted calls, an error, the completion) reaches the thread the
// worker lives on, through its event loop and in the order it was sent.
//
// An error that escapes the work marks the run cancelled; it is handed to the error
// handler and the completion follows as usual.
class BackgroundWorker final : public QObject {
    Q_DECLARE_TR_FUNCTIONS(BackgroundWorker)

public:
    using Work = std::function<void(BackgroundWorker&)>;

    explicit BackgroundWorker(QString name, QObject* parent = nullptr);
    // Cancels a running work and waits for its thread.
    ~BackgroundWorker() override;

    void setCompletionHandler(std::function<void(bool cancelled)> handler) { m_onComplete = std::move(handler); }
    void setErrorHandler(std::function<void(const QString& message)> handler) { m_onError = std::move(handler); }

    // Starts the work on a new thread and returns at once. Throws Error when a work is
    // still running.
    void start(Work work);

    // True from start() until the completion has been delivered; already false inside
    // the completion handler.
    bool isWorking() const { return m_working; }

    // Asks a running work to stop; the work decides when.
    void cancel();

    // For the work, on its own thread.
    bool cancellationPending() const { return m_cancelRequested.load(std::memory_order_acquire); }
    void acceptCancellation();
    // Runs `call` on the worker's own thread later, unless the run has been abandoned.
    void post(std::function<void()> call);

    // Cancels a running work, waits for its thread and abandons what it has sent and not
    // yet been delivered, completion and error included. Returns false when nothing ran.
    bool cancelAndWait();

private:
    void finish(quint64 run);
    void join();

    QString m_name;
    std::function<void(bool)> m_onComplete;
    std::function<void(const QString&)> m_onError;
    std::thread m_thread;
    bool m_working = false;
    quint64 m_run = 0; // changed on the owning thread only, while no work runs
    std::atomic<bool> m_cancelRequested { false };
    std::atomic<bool> m_cancelled { false };
    QString m_error; // written by the work before it ends, read after the join
};

} // namespace melodrix
