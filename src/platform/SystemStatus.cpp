#include "SystemStatus.h"

#include "core/base/Error.h"
#include "core/status/SystemText.h"
#include "core/text/TextFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtGlobal>

#include <ctime>

namespace melodrix {

namespace {

    // A small file of the system's; one that is missing or cannot be read reads as empty.
    QByteArray readSystemFile(const QString& path)
    {
        constexpr qint64 cap = 64 * 1024;
        try {
            return readTextFile(path, cap);
        } catch (const Error&) {
            return {};
        }
    }

} // namespace

int HostSystemStatus::memoryLoad() const
{
    return memoryLoadFromMeminfo(readSystemFile(QStringLiteral("/proc/meminfo")));
}

std::optional<int> HostSystemStatus::batteryPercent() const
{
    const QDir supplies(QStringLiteral("/sys/class/power_supply"));
    for (const QString& name : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = supplies.filePath(name);
        const std::optional<int> charge = batteryChargeFromSupply(readSystemFile(base + QStringLiteral("/type")),
            readSystemFile(base + QStringLiteral("/capacity")));
        if (charge)
            return charge;
    }
    return std::nullopt;
}

std::uint64_t HostSystemStatus::uptimeMs() const
{
    timespec ts {};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
        return std::uint64_t(ts.tv_sec) * 1000 + std::uint64_t(ts.tv_nsec) / 1'000'000;
    // Should the boot clock fail, Qt's monotonic clock counts from an unspecified start;
    // close enough.
    QElapsedTimer t;
    t.start();
    return std::uint64_t(t.msecsSinceReference());
}

} // namespace melodrix
