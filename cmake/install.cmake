# What `cmake --install` puts under the prefix, and the .deb that CPack makes of
# the same files:
#   bin/pellix, bin/pellix-command (and bin/pellix-edit, from editor/)
#   share/man/man1/pellix.1, pellix-command.1 (and pellix-edit.1 once it is written)
#   share/doc/pellix/README.md and share/doc/pellix/examples/ (without demo/)
include(GNUInstallDirs)

# pellix looks for pellix-command beside itself, so both go to bin/; the
# interpreter's own CMakeLists.txt installs pellix-command there.
install(TARGETS pellix RUNTIME DESTINATION bin)

install(FILES ${PROJECT_SOURCE_DIR}/man/pellix.1 ${PROJECT_SOURCE_DIR}/man/pellix-command.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# pellix-edit's page is looked for when installing, not when configuring, so it
# lands as soon as it is written, without a new cmake run.
install(FILES ${PROJECT_SOURCE_DIR}/man/pellix-edit.1 OPTIONAL
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# demo/ is what run-example.sh leaves behind in a checkout, not part of the example.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR}
  USE_SOURCE_PERMISSIONS
  PATTERN demo EXCLUDE)

# The Debian package: `cpack -G DEB` in the build directory.
set(PELLIX_PACKAGE_MAINTAINER "Pellix maintainers <pellix@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_NAME pellix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pellix")
set(CPACK_PACKAGE_CONTACT ${PELLIX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rotates display screens on a daily schedule")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Pellix copies the screens that are due today into a live directory and\n"
  "deletes the ones that expire today, as its schedule file says, through a\n"
  "bundled command interpreter, and keeps an activity log. It is meant to run\n"
  "once a day from cron or a systemd timer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELLIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The programs need only the C and C++ runtime libraries: dpkg-shlibdeps names
# them with their versions where it is present; otherwise they are stated.
find_program(PELLIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PELLIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
include(CPack)
