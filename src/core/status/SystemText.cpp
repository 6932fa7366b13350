/*
 * Turns raw system readings (a millisecond count, the text of Linux status files, the temporary
 * path) into the text, percentages and folder name a status display can use.
 */
#include "SystemText.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QList>

#include <algorithm>

namespace melodrix {

QString UptimeText(std::uint64_t ms)
{
    const std::uint64_t days = ms / 86'400'000;
    // Each unit is divided out and the remainder passed on: 93,784,567 ms leaves 7,384,567 after 1
    // day, then gives 2 hours, 3 minutes and 4 seconds, and the last 567 ms are dropped.
    std::uint64_t rest = ms % 86'400'000;
    const std::uint64_t hours = rest / 3'600'000;
    rest %= 3'600'000;
    const std::uint64_t minutes = rest / 60'000;
    rest %= 60'000;
    const std::uint64_t seconds = rest / 1000;
    return QCoreApplication::translate("SystemText", "%1 Day(s) %2 Hour(s) %3 Minute(s) %4 Second(s)")
        .arg(days)
        .arg(hours)
        .arg(minutes)
        .arg(seconds);
}

int memoryLoadFromMeminfo(QByteArrayView meminfo)
{
    qint64 total = -1;
    qint64 available = -1;
    for (const QByteArray& line : meminfo.toByteArray().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "MemTotal:")
            total = parts[1].toLongLong();
        else if (parts[0] == "MemAvailable:")
            available = parts[1].toLongLong();
    }
    // The -1 start values mark a missing line, and refusing a total of 0 keeps the division below
    // defined.
    if (total <= 0 || available < 0)
        return 0;
    // Both figures carry the same unit, so it cancels out: 16000000 total with 4000000 available
    // gives 75.
    return int(std::clamp<qint64>((total - available) * 100 / total, 0, 100));
}

std::optional<int> batteryChargeFromSupply(QByteArrayView type, QByteArrayView capacity)
{
    if (type.trimmed() != "Battery")
        return std::nullopt;
    bool ok = false;
    const int charge = capacity.trimmed().toInt(&ok);
    // Without this check an unreadable capacity would pass for an empty battery, since toInt
    // returns 0 on failure.
    if (!ok)
        return std::nullopt;
    return std::clamp(charge, 0, 100);
}

QString TempFolder()
{
    QString path = QDir::toNativeSeparators(QDir::tempPath());
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

} // namespace melodrix
