#include "SystemStatus.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <QElapsedTimer>
#include <algorithm>

#ifdef Q_OS_LINUX
#include <ctime>
#endif

namespace melodrix {

static QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(64 * 1024);
}

int HostSystemStatus::memoryLoad() const
{
    // MemAvailable is the kernel's estimate of memory free for new work.
    const QByteArray info = readSmallFile(QStringLiteral("/proc/meminfo"));
    qint64 total = -1;
    qint64 available = -1;
    for (const QByteArray& line : info.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "MemTotal:")
            total = parts[1].toLongLong();
        else if (parts[0] == "MemAvailable:")
            available = parts[1].toLongLong();
    }
    if (total <= 0 || available < 0)
        return 0;
    return int(std::clamp<qint64>((total - available) * 100 / total, 0, 100));
}

int HostSystemStatus::batteryPercent() const
{
    const QDir supplies(QStringLiteral("/sys/class/power_supply"));
    for (const QString& name : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = supplies.filePath(name);
        if (readSmallFile(base + QStringLiteral("/type")).trimmed() != "Battery")
            continue;
        bool ok = false;
        const int capacity = readSmallFile(base + QStringLiteral("/capacity")).trimmed().toInt(&ok);
        if (ok)
            return qBound(0, capacity, 100);
    }
    return 255;
}

std::uint64_t HostSystemStatus::uptimeMs() const
{
#ifdef Q_OS_LINUX
    timespec ts {};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
        return std::uint64_t(ts.tv_sec) * 1000 + std::uint64_t(ts.tv_nsec) / 1'000'000;
#endif
    // Elsewhere Qt's monotonic clock counts from an unspecified start; close enough.
    QElapsedTimer t;
    t.start();
    return std::uint64_t(t.msecsSinceReference());
}

} // namespace melodrix
