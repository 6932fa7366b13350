#pragma once

#include <cstdint>
#include <optional>

namespace melodrix {

// Live facts about the computer for the status bar.
class SystemStatus {
public:
    virtual ~SystemStatus() = default;
    // Percentage of physical memory in use, 0 to 100.
    virtual int memoryLoad() const = 0;
    // Battery charge in percent, 0 to 100; none when there is no battery or it cannot be told.
    virtual std::optional<int> batteryPercent() const = 0;
    // Milliseconds since the system started, as a 64-bit count.
    virtual std::uint64_t uptimeMs() const = 0;
};

// Reads Linux's /proc/meminfo and /sys/class/power_supply; the text is parsed by
// core/SystemText.h.
class HostSystemStatus final : public SystemStatus {
public:
    int memoryLoad() const override;
    std::optional<int> batteryPercent() const override;
    std::uint64_t uptimeMs() const override;
};

} // namespace melodrix
