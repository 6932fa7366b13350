# Build-time settings: every outside address and account value of the program.
# Each is a cache variable, so a build can override it with -D<NAME>=<value>.
# The maker's own pages use reserved example hosts; named public sites use their real hosts.

set(MELODRIX_MAKER_NOTICE "(c) 2012-2016 Zentaro Software" CACHE STRING "Maker's notice in the header and the About box")
set(MELODRIX_MAKER_URL "http://www.zentaro.example.com" CACHE STRING "Maker's web address (status bar, About box)")
set(MELODRIX_HOME_URL "http://www.zentaro.example.com/melodrix" CACHE STRING "Home page opened by the header's home button")
set(MELODRIX_VIDEO_SEARCH_URL "https://www.youtube.com/results?search_query=%s" CACHE STRING "Video site search template")
set(MELODRIX_ARCHIVE_ENTRY_CAP_MB "64" CACHE STRING "Largest size one catalogue entry may inflate to, in MiB")

configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/melodrix/BuildConfig.h @ONLY)
