#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace melodrix {

// Fetches a web address into a file in the background: the caller goes on at once and
// hears of the end through the event loop of its thread, so the program keeps taking
// clicks and keys while it waits.
class Downloader {
public:
    struct Limits {
        int timeoutMs = 20'000; // the whole download, from request to last byte
        qint64 maxBytes = 64 * 1024;
    };

    // Called once, when a download has ended: true when the whole answer is in the file.
    using Done = std::function<void(bool ok)>;

    // A download under way. Dropping it ends the download at once: the connection closes,
    // no file of its making is left and `done` is not called. It may be dropped from
    // inside its own `done`.
    class Transfer {
    public:
        virtual ~Transfer() = default;
    };

    virtual ~Downloader() = default;
    // Starts fetching an http or https address into a file and returns at once; `done`
    // follows later from the event loop, never before this returns. On any failure (no
    // answer, an error status, time-out, an answer larger than the limit, a file that
    // cannot be written, an address of another kind) `done` gets false and no file of
    // its making is left. Throws only when no download can be started at all.
    virtual std::unique_ptr<Transfer> start(const QString& address, const QString& file, const Limits& limits,
        Done done)
        = 0;
};

// Qt Network.
class NetworkDownloader final : public Downloader {
public:
    std::unique_ptr<Transfer> start(const QString& address, const QString& file, const Limits& limits,
        Done done) override;
};

} // namespace melodrix
