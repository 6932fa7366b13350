#pragma once

#include <cstdint>

namespace melodrix {

// Live facts about the computer for the status bar.
class SystemStatus
{
public:
    virtual ~SystemStatus() = default;
    // Percentage of physical memory in use, 0 to 100.
    virtual int memoryLoad() const = 0;
    // Battery charge in percent, or 255 when there is no battery or it cannot be told.
    virtual int batteryPercent() const = 0;
    // Milliseconds since the system started, as a 64-bit count.
    virtual std::uint64_t uptimeMs() const = 0;
};

class HostSystemStatus final : public SystemStatus
{
public:
    int memoryLoad() const override;
    int batteryPercent() const override;
    std::uint64_t uptimeMs() const override;
};

} // namespace melodrix
