# Where `cmake --install` and the Debian package put the game: the two programs in bin/, the assets in
# share/quillomo/ (where the programs look for them, relative to themselves), the licences in
# share/doc/quillomo/, the launcher's entry, icons and AppStream data where desktops look for them, and
# the manual page in section 6 (games).
include(GNUInstallDirs)

set(QUILLOMO_HOMEPAGE "https://quillomo.github.io/" CACHE STRING "The game's home page (AppStream data)")
set(QUILLOMO_RELEASE_DATE "2026-12-25" CACHE STRING "The date of this version's release (YYYY-MM-DD)")
set(_dist "${CMAKE_CURRENT_SOURCE_DIR}/dist/linux")
# The package's own name, not the project's capitalised one.
set(_doc "${CMAKE_INSTALL_DATAROOTDIR}/doc/quillomo")
set(_made "${CMAKE_CURRENT_BINARY_DIR}/dist")
configure_file("${_dist}/io.github.quillomo.Quillomo.metainfo.xml.in"
               "${_made}/io.github.quillomo.Quillomo.metainfo.xml" @ONLY)
configure_file("${_dist}/quillomo.6.in" "${_made}/quillomo.6" @ONLY)
configure_file("${_dist}/copyright.in" "${_made}/copyright" @ONLY)
# Debian's changelog dates the release in RFC 2822 form, weekday included.
execute_process(COMMAND date -u -R -d "${QUILLOMO_RELEASE_DATE}" OUTPUT_VARIABLE QUILLOMO_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file("${_dist}/changelog.in" "${_made}/changelog" @ONLY)

# Debian puts games in /usr/games (tools/package.sh sets that); the programs find their assets the same
# way from either.
set(QUILLOMO_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING "Where the two programs are installed, under the prefix")
install(TARGETS quillomo quillomo-sim RUNTIME DESTINATION "${QUILLOMO_BINDIR}")
install(DIRECTORY assets/ DESTINATION "${CMAKE_INSTALL_DATADIR}/quillomo"
        PATTERN "LICENSES" EXCLUDE PATTERN "licenses-*" EXCLUDE PATTERN "licenses" EXCLUDE)
install(FILES "${_made}/copyright" assets/LICENSES assets/licenses-scowl.txt DESTINATION "${_doc}")
install(DIRECTORY assets/fonts/licenses/ DESTINATION "${_doc}/fonts")
install(FILES "${_dist}/quillomo.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_made}/io.github.quillomo.Quillomo.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${_dist}/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${_dist}/icons/quillomo.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
# Debian's policy ships manual pages compressed.
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  foreach(_page quillomo.6 changelog)
    add_custom_command(OUTPUT "${_made}/${_page}.gz"
                       COMMAND "${GZIP_PROGRAM}" -9n -c "${_made}/${_page}" > "${_made}/${_page}.gz"
                       DEPENDS "${_made}/${_page}")
  endforeach()
  add_custom_target(quillomo_man ALL DEPENDS "${_made}/quillomo.6.gz" "${_made}/changelog.gz")
  install(FILES "${_made}/quillomo.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
  install(FILES "${_made}/changelog.gz" DESTINATION "${_doc}")
  install(CODE "file(CREATE_LINK quillomo.6.gz \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6/quillomo-sim.6.gz\" SYMBOLIC)")
else()
  install(FILES "${_made}/quillomo.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
endif()

# The Debian package (tools/package.sh): quillomo_<version>_<arch>.deb, its library dependencies found by
# dpkg-shlibdeps from the programs themselves.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quillomo")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Quillomo developers")
set(CPACK_PACKAGE_CONTACT "The Quillomo developers <developers@quillomo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word game of letter tiles that tumble into the board")
set(CPACK_PACKAGE_DESCRIPTION
    "Round letter tiles fall into a walled board and pile up under real physics.\n\
Tap tiles to spell a word and confirm it with the tick: a valid word scores\n\
and clears its tiles. Bombs, lightning gems and multiplier gems; three modes:\n\
Normal, Timed and Puzzle.")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLOMO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
