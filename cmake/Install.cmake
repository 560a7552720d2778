# Installing the game as a desktop application, and the Debian package made from the same install.
#   cmake --install build --prefix DIR     bin/modavel, share/modavel/ (the resource folder),
#                                          share/applications/modavel.desktop, share/icons/hicolor/*/apps/
#   ./package                              build/package/modavel_<version>_<arch>.deb

install(TARGETS modavel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET art)
  # The contents of the drawn folder, so share/modavel is the resource folder itself.
  install(DIRECTORY ${MODAVEL_ASSETS_DIR}/ DESTINATION ${MODAVEL_INSTALL_DATADIR})
  install(DIRECTORY ${MODAVEL_ICONS_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/dist/modavel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(MODAVEL_PACKAGE_MAINTAINER "Modavel developers <modavel@localhost>" CACHE STRING
  "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME modavel)
set(CPACK_PACKAGE_VENDOR Modavel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dress-up fashion game")
set(CPACK_PACKAGE_DESCRIPTION
  "Pick a girl, climb a ladder of twelve themed levels, dress her from a wardrobe of clothing categories, win a \
jury contest against an opponent, earn money and unlock items.")
set(CPACK_PACKAGE_CONTACT ${MODAVEL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the runtime packages of every library the executable links (never a -dev package).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text font is opened by path at run time, which the library scan cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
include(CPack)
