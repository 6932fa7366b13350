#pragma once

namespace melodrix {

// Fixed identity of the program.
inline constexpr char productName[] = "Melodrix";
inline constexpr int productNumber = 10;
inline constexpr char versionText[] = "2016.8";

} // namespace melodrix
