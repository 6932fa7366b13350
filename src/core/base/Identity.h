#pragma once

namespace melodrix {

// Fixed identity of the program. Its version is build::versionText (<melodrix/BuildConfig.h>).
inline constexpr char productName[] = "Melodrix";
inline constexpr int productNumber = 10;

} // namespace melodrix
