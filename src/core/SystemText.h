#pragma once

#include <QString>
#include <cstdint>

namespace melodrix {

// "D Day(s) H Hour(s) M Minute(s) S Second(s)" for a count of milliseconds.
QString UptimeText(std::uint64_t milliseconds);

// The system's temporary folder, ending with the platform's path separator.
QString TempFolder();

} // namespace melodrix
