# Installing and packaging: `cmake --install` puts the program in bin/, the
# resource folder in share/lifespan/, the desktop entry and the icon where
# desktops look for them; CPack makes a Debian package of the same tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lifespan
  PATTERN "README.md" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lifespan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lifespan.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME lifespan)
set(CPACK_PACKAGE_VENDOR "lifespan developers")
set(CPACK_PACKAGE_CONTACT "lifespan developers <lifespan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links decide the dependencies (dpkg-shlibdeps);
# the font is loaded at run time from the resource folder, which carries it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Only the program and its files: the test and benchmark binaries are not installed.
include(CPack)
