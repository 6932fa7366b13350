# What `cmake --install` and the Debian package lay out: the two programs, the catalogues,
# the launcher, the icon, the metainfo and the man pages. Text files are filled in from
# the build settings (cmake/BuildConfig.cmake) and the project version.
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)

install(TARGETS melodrix melodrix-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Lyric.db ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Chord.db
    DESTINATION ${CMAKE_INSTALL_DATADIR}/melodrix)

configure_file(data/desktop/melodrix.desktop.in ${desktop_out}/${MELODRIX_APP_ID}.desktop @ONLY)
configure_file(data/desktop/melodrix.metainfo.xml.in ${desktop_out}/${MELODRIX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${desktop_out}/${MELODRIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_out}/${MELODRIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# One drawing serves the window and the launcher: the window's icon from the program's
# resources, installed as the theme's scalable icon.
install(FILES ${CMAKE_SOURCE_DIR}/src/gui/resources/melodrix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${MELODRIX_APP_ID}.svg)

# Man pages go out compressed, as Debian wants them.
set(man_pages)
foreach(page melodrix.1 melodrix-pack.1)
    configure_file(data/man/${page}.in ${desktop_out}/man/${page} @ONLY)
    add_custom_command(OUTPUT ${desktop_out}/man/${page}.gz
        COMMAND gzip -9nkf ${desktop_out}/man/${page}
        DEPENDS ${desktop_out}/man/${page}
        COMMENT "Compressing ${page}")
    list(APPEND man_pages ${desktop_out}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
