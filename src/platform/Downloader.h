#pragma once

#include <QString>

namespace melodrix {

// Fetches a web address into a file. The caller waits: the call returns when the
// download has ended, while the program keeps painting and its timers keep running.
class Downloader
{
public:
    struct Limits
    {
        int timeoutMs = 20'000; // the whole download, from request to last byte
        qint64 maxBytes = 64 * 1024;
    };

    virtual ~Downloader() = default;
    // True when the whole answer of an http or https address is in the file. On any
    // failure (no answer, an error status, time-out, an answer larger than the limit, a
    // file that cannot be written) it returns false and leaves no file of its own
    // making; it never throws.
    virtual bool download(const QString& address, const QString& file, const Limits& limits) = 0;
};

// Qt Network.
class NetworkDownloader final : public Downloader
{
public:
    bool download(const QString& address, const QString& file, const Limits& limits) override;
};

} // namespace melodrix
