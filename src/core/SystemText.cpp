/*
 * Formats a count of milliseconds as days to seconds, and gives the temporary folder in native
 * form.
 */
#include "SystemText.h"

#include <QDir>

namespace melodrix {

QString UptimeText(std::uint64_t ms)
{
    const std::uint64_t days = ms / 86'400'000;
    std::uint64_t rest = ms % 86'400'000;
    const std::uint64_t hours = rest / 3'600'000;
    rest %= 3'600'000;
    const std::uint64_t minutes = rest / 60'000;
    rest %= 60'000;
    // A remainder under one second is dropped: 90,061,999 ms gives 1 day, 1 hour, 1 minute and 1
    // second.
    const std::uint64_t seconds = rest / 1000;
    return QStringLiteral("%1 Day(s) %2 Hour(s) %3 Minute(s) %4 Second(s)")
        .arg(days)
        .arg(hours)
        .arg(minutes)
        .arg(seconds);
}

QString TempFolder()
{
    QString path = QDir::toNativeSeparators(QDir::tempPath());
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

} // namespace melodrix
