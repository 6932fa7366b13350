# `make package` (the `package` target) builds the Debian package from the install rules
# in cmake/Install.cmake. The library dependencies come from dpkg-shlibdeps (dpkg-dev);
# the rest are what the program loads at run time without linking to it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME melodrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${MELODRIX_MAKER_NAME})
set(CPACK_PACKAGE_CONTACT ${MELODRIX_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline song lyrics and guitar chord sheets")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Melodrix shows song lyrics and guitar chord sheets from catalogues on disk,\n"
    "in five song languages, with title and full-text search. It keeps the\n"
    "user's own lyrics and chord sheets and per-language lists of music files.\n"
    "melodrix-pack builds catalogues.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MELODRIX_MAKER_NAME} <${MELODRIX_PACKAGE_CONTACT}>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MELODRIX_HOME_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin (xcb, wayland) to show; links and files open
# through xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
