# Installing the game as a desktop application, and the Debian packages made from the same install.
#   cmake --install build --prefix DIR     games/modavel, share/games/modavel/ (the resource folder),
#                                          share/applications/io.github.modavel.Modavel.desktop,
#                                          share/icons/hicolor/*/apps/, share/metainfo/, share/man/man6/,
#                                          share/doc/modavel{,-data}/
#   ./package                              build/package/modavel_<version>_<arch>.deb (component "game"),
#                                          modavel-data_<version>_all.deb ("data") and the game's -dbgsym
#                                          .ddeb with its debug symbols

set(MODAVEL_APP_ID io.github.modavel.Modavel)
# Debian's own variables, as dch reads them, else the project's address.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(_maintainer "Modavel developers <modavel@users.noreply.github.com>")
endif()
set(MODAVEL_PACKAGE_MAINTAINER "${_maintainer}" CACHE STRING "Maintainer field of the Debian packages")
# The first packages' default named localhost, which no one can write to; a build folder still holding it
# moves on to the new default.
if(MODAVEL_PACKAGE_MAINTAINER STREQUAL "Modavel developers <modavel@localhost>")
  set(MODAVEL_PACKAGE_MAINTAINER "${_maintainer}" CACHE STRING "Maintainer field of the Debian packages" FORCE)
endif()
set(MODAVEL_DEB_REVISION 1 CACHE STRING "Debian revision of the packages")
set(MODAVEL_DEB_VERSION ${PROJECT_VERSION}-${MODAVEL_DEB_REVISION})

# Manual page and changelog go in gzipped, without a time stamp in the header (reproducible).
set(_dist ${CMAKE_BINARY_DIR}/dist)
configure_file(${PROJECT_SOURCE_DIR}/dist/changelog.in ${_dist}/changelog @ONLY)
set(_gzipped)
foreach(pair "modavel.6|${PROJECT_SOURCE_DIR}/dist/modavel.6" "changelog.Debian|${_dist}/changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 from)
  add_custom_command(OUTPUT ${_dist}/${name}.gz
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${from} ${_dist}/${name}.gz
    DEPENDS ${from} VERBATIM)
  list(APPEND _gzipped ${_dist}/${name}.gz)
endforeach()
add_custom_target(dist_files ALL DEPENDS ${_gzipped})

install(TARGETS modavel RUNTIME DESTINATION ${MODAVEL_INSTALL_BINDIR} COMPONENT game)
if(TARGET art)
  # The contents of the drawn folder, so share/games/modavel is the resource folder itself.
  install(DIRECTORY ${MODAVEL_ASSETS_DIR}/ DESTINATION ${MODAVEL_INSTALL_DATADIR} COMPONENT data)
  install(DIRECTORY ${MODAVEL_ICONS_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/dist/${MODAVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${MODAVEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT game)
install(FILES ${_dist}/modavel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
foreach(component game data)
  set(package modavel)
  if(component STREQUAL data)
    set(package modavel-data)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${_dist}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  configure_file(${PROJECT_SOURCE_DIR}/dist/lintian-overrides ${_dist}/overrides/${package} COPYONLY)
  install(FILES ${_dist}/overrides/${package} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME modavel)
set(CPACK_PACKAGE_VENDOR Modavel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MODAVEL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# CPack strips the executable itself once its debug symbols are copied out (below); stripping first would
# leave none to copy.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MODAVEL_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://modavel.github.io/)
# The pictures are PNG already: xz would take long for little.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME modavel)
# dpkg-shlibdeps names the runtime packages of every library the executable links (never a -dev package);
# fontconfig brings a scalable font of its own choice, so no font is a hard dependency.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "modavel-data (= ${MODAVEL_DEB_VERSION})")
# Links open in a browser through xdg-open; the promotion icons come over HTTPS.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils, ca-certificates, fonts-dejavu-core")
# The stripped symbols go in modavel-dbgsym (a .ddeb beside the packages).
set(CPACK_DEBIAN_GAME_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/RepairDbgsym.cmake)
set(CPACK_DEBIAN_GAME_DESCRIPTION "dress-up fashion game with a ladder of themed contests
Pick a girl, climb a ladder of twelve themed levels, dress her from a
wardrobe of clothing categories, win a jury contest against an opponent,
earn money and unlock items. Undo and redo, saved looks, a daily reward,
a camera that saves pictures of her and a simulated ad network drawn in the
window.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME modavel-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_DESCRIPTION "dress-up fashion game with a ladder of themed contests - data
The pictures and sounds of Modavel, a dress-up game: the girls, every item of
clothing, backdrops, buttons, the level map and the music.")
include(CPack)
