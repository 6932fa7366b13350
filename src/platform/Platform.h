#pragma once

#include "platform/Connectivity.h"
#include "platform/Desktop.h"
#include "platform/Downloader.h"
#include "platform/SettingsStore.h"
#include "platform/SystemStatus.h"

namespace melodrix {

// The system services a main window uses. Tests hand in recorders for what would
// leave the machine.
struct Platform {
    SettingsStore& settings;
    Desktop& desktop;
    SystemStatus& status;
    Downloader& downloader;
    Connectivity& connectivity;
};

} // namespace melodrix
