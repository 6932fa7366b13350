#include "UpdateChecker.h"

#include "core/online/UpdateCheck.h"
#include "core/online/WebAddress.h"
#include "platform/Connectivity.h"

#include <QFile>

namespace melodrix {

UpdateChecker::UpdateChecker(Connectivity& connectivity, Downloader& downloader, Downloader::Limits limits)
    : m_connectivity(connectivity)
    , m_downloader(downloader)
    , m_limits(limits)
{
}

UpdateChecker::~UpdateChecker() = default;

namespace {

    // What the downloaded file says, or the failure when nothing was downloaded.
    UpdateCheckResult readResult(UpdateCheckResult result, bool downloaded, const QString& file, quint8 productNo,
        const QString& current)
    {
        const UpdateEntry entry = downloaded ? readUpdateFile(file, productNo) : UpdateEntry {};
        result.latest = entry.version;
        result.newer = IsNewerVersion(current, result.latest);
        if (result.newer && isWebAddress(entry.link))
            result.link = entry.link;
        return result;
    }

} // namespace

void UpdateChecker::start(const QString& updateUrl, quint8 productNo, const QString& current, const QString& folder,
    Finished finished)
{
    cancel();
    UpdateCheckResult result;
    if (!m_connectivity.isConnected()) {
        result.connected = false;
        finished(result);
        return;
    }

    const QString file = folder + QStringLiteral("update.ini");
    try {
        QFile::remove(file); // a failed delete is of no concern: the file is read only after a download
        m_transfer = m_downloader.start(updateUrl, file, m_limits,
            [this, file, productNo, current, finished](bool downloaded) {
                // The transfer goes once this call is over; `finished` may start another.
                const std::unique_ptr<Downloader::Transfer> done = std::move(m_transfer);
                finished(readResult({}, downloaded, file, productNo, current));
            });
    } catch (const std::exception&) {
        result.downloadRaised = true;
        finished(readResult(result, false, file, productNo, current));
    }
}

void UpdateChecker::cancel()
{
    m_transfer.reset();
}

} // namespace melodrix
