#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace melodrix {

// "D Day(s) H Hour(s) M Minute(s) S Second(s)" for a count of milliseconds.
QString UptimeText(std::uint64_t milliseconds);

// Percentage of physical memory in use, 0 to 100, from the text of Linux's /proc/meminfo:
// the share of MemTotal that MemAvailable (the kernel's estimate of memory free for new
// work) leaves. 0 when either line is missing or makes no sense.
int memoryLoadFromMeminfo(QByteArrayView meminfo);

// A power supply's charge in percent (0 to 100) from its sysfs `type` and `capacity`
// files; none when the supply is no battery or the capacity is no number.
std::optional<int> batteryChargeFromSupply(QByteArrayView type, QByteArrayView capacity);

// The system's temporary folder, ending with the platform's path separator.
QString TempFolder();

} // namespace melodrix
