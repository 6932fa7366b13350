#pragma once

#include "platform/Downloader.h"

#include <QString>

#include <functional>
#include <memory>

namespace melodrix {

class Connectivity;

// What one check of the update server found.
struct UpdateCheckResult {
    bool connected = true; // false: nothing was asked, the computer has no connection
    bool downloadRaised = false; // preparing or running the download failed unexpectedly
    QString latest = QStringLiteral("-"); // the published version; "-" when none was read
    bool newer = false; // `latest` is newer than the running version
    QString link; // the download page to offer: a web address, or empty

    // No version could be read: the server is unreachable or its answer unusable.
    bool failed() const { return latest == u"-"; }
};

// One check of the update server, as the update checker runs it: ask whether the
// computer is connected at all, download the update file into `update.ini` in a folder
// (replacing what an earlier check left there), and read the product's section of it.
// Only what this check downloaded is read, and only a web address is offered as the
// download link, since both come from the network. The download runs in the background.
class UpdateChecker final {
public:
    using Finished = std::function<void(const UpdateCheckResult& result)>;

    UpdateChecker(Connectivity& connectivity, Downloader& downloader, Downloader::Limits limits);
    // Drops a check under way, as cancel() does.
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Starts a check, after dropping one under way. `updateUrl` is the update file's
    // address, `productNo` names its section, `current` is the running version and
    // `folder` the one that receives the file (ending with a separator; the system's
    // temporary folder in the program). `finished` gets what the check found: later,
    // from the event loop, once the download has ended; at once, before this returns,
    // when the computer has no connection or no download could be started.
    void start(const QString& updateUrl, quint8 productNo, const QString& current, const QString& folder,
        Finished finished);
    // Ends a check under way at once: its download stops and `finished` is not called.
    void cancel();
    bool isRunning() const { return m_transfer != nullptr; }

private:
    Connectivity& m_connectivity;
    Downloader& m_downloader;
    Downloader::Limits m_limits;
    std::unique_ptr<Downloader::Transfer> m_transfer;
};

} // namespace melodrix
