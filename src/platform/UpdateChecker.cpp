#include "UpdateChecker.h"

#include "Connectivity.h"
#include "core/UpdateCheck.h"
#include "core/WebAddress.h"

#include <QFile>

namespace melodrix {

UpdateChecker::UpdateChecker(Connectivity& connectivity, Downloader& downloader, Downloader::Limits limits)
    : m_connectivity(connectivity)
    , m_downloader(downloader)
    , m_limits(limits)
{
}

UpdateCheckResult UpdateChecker::check(const QString& updateUrl, quint8 productNo, const QString& current,
    const QString& folder)
{
    UpdateCheckResult result;
    if (!m_connectivity.isConnected()) {
        result.connected = false;
        return result;
    }

    const QString file = folder + QStringLiteral("update.ini");
    bool downloaded = false;
    try {
        QFile::remove(file); // a failed delete is of no concern: the file is read only after a download
        downloaded = m_downloader.download(updateUrl, file, m_limits);
    } catch (const std::exception&) {
        result.downloadRaised = true;
    }

    const UpdateEntry entry = downloaded ? ReadUpdateFile(file, productNo) : UpdateEntry {};
    result.latest = entry.version;
    result.newer = IsNewerVersion(current, result.latest);
    if (result.newer && IsWebAddress(entry.link))
        result.link = entry.link;
    return result;
}

} // namespace melodrix
