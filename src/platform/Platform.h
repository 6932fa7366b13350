#pragma once

#include "Connectivity.h"
#include "Desktop.h"
#include "Downloader.h"
#include "SettingsStore.h"
#include "SystemStatus.h"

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
