# What `cmake --install` puts under the prefix, and the .deb that CPack makes of
# the same files (under /usr):
#   bin/pellix, bin/pellix-command, bin/pellix-edit
#   share/bash-completion/completions/pellix, pellix-command and pellix-edit, from
#     rotation/, interpreter/ and editor/
#   share/man/man1/*.1.gz, share/man/man5/*.5.gz, the manual pages compressed
#   lib/systemd/system/pellix@.service, pellix@.timer, pellix-failure@.service
#   libexec/pellix/write-metrics, failure-line, the units' helpers
#   share/pellix/schema/*.schema.json, the JSON Schemas of the programs' JSON
#   share/doc/pellix/examples/prometheus/, alert rules for the metrics
#   lib/sysusers.d/pellix.conf, the system user that runs the units
#   share/doc/pellix/README.md, copyright, changelog.gz, and examples/ (without demo/)
#   share/doc/pellix/pictures/*.svg, the README's pictures, where its links find them
# The .deb adds its maintainer scripts and lintian overrides (dist/debian/).
include(GNUInstallDirs)

# pellix looks for pellix-command beside itself, so both go to bin/; the
# interpreter's and the editor's own CMakeLists.txt install theirs there.
install(TARGETS pellix RUNTIME DESTINATION bin)
# The bash completion of its options, where bash-completion looks for it when
# pellix is first completed.
install(FILES ${PROJECT_SOURCE_DIR}/rotation/pellix.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME pellix)

# Manual pages and the changelog are shipped compressed, as gzip -9n makes them
# (no name or time stamp inside, so the same page gives the same bytes).
find_program(PELLIX_GZIP gzip REQUIRED)
file(GLOB pellix_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1
  ${PROJECT_SOURCE_DIR}/man/*.5)
set(pellix_compressed)
foreach(source ${pellix_man_pages} ${PROJECT_SOURCE_DIR}/dist/changelog)
  get_filename_component(name ${source} NAME)
  set(copy ${PROJECT_BINARY_DIR}/compressed/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${PELLIX_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND pellix_compressed ${copy}.gz)
endforeach()
add_custom_target(pellix_compressed_docs ALL DEPENDS ${pellix_compressed})
foreach(section 1 5)
  set(pellix_pages ${pellix_compressed})
  list(FILTER pellix_pages INCLUDE REGEX "\\.${section}\\.gz$")
  install(FILES ${pellix_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The JSON Schemas of what the programs print with --json (pellix-json(5)), for
# scripts to validate against: data of the package, not documentation that may
# be left out.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/schema/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pellix/schema
  FILES_MATCHING PATTERN "*.schema.json")
# The alert rules for the metrics, to copy to the Prometheus server.
install(FILES ${PROJECT_SOURCE_DIR}/dist/pellix.rules.yml
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/prometheus)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/dist/copyright
  ${PROJECT_BINARY_DIR}/compressed/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README shows them as pictures/NAME.svg, so they go to pictures/ beside it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/pictures/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/pictures
  FILES_MATCHING PATTERN "*.svg")
# demo/ is what run-example.sh leaves behind in a checkout, not part of the example.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR}
  USE_SOURCE_PERMISSIONS
  PATTERN demo EXCLUDE)

# The units and the system user, where systemd looks under the prefix (it reads
# /usr/local/lib/systemd/system as well as /usr/lib/systemd/system).
set(PELLIX_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING
  "Where the systemd units go, relative to the prefix or absolute")
set(PELLIX_SYSUSERS_DIR lib/sysusers.d CACHE STRING
  "Where the sysusers.d entry of the user pellix goes, relative to the prefix or absolute")
install(FILES ${PROJECT_SOURCE_DIR}/dist/sysusers.conf DESTINATION ${PELLIX_SYSUSERS_DIR}
  RENAME pellix.conf)
# The helpers the units run, which no one runs by hand.
set(pellix_libexec_dir ${CMAKE_INSTALL_LIBEXECDIR}/pellix)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/dist/write-metrics ${PROJECT_SOURCE_DIR}/dist/failure-line
  DESTINATION ${pellix_libexec_dir})
# The units name the installed programs and helpers, whose prefix is known only
# when installing (`cmake --install --prefix`, CPack's /usr).
install(CODE "set(pellix_dist \"${PROJECT_SOURCE_DIR}/dist\")
set(pellix_units_staging \"${PROJECT_BINARY_DIR}/units\")
set(pellix_unit_dir \"${PELLIX_SYSTEMD_UNIT_DIR}\")
set(pellix_libexec_dir \"${pellix_libexec_dir}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install_units.cmake)

# The Debian package: `cpack -G DEB` in the build directory. Its control file,
# its maintainer scripts, and what cmake/deb_staging.cmake does to the files.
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
  "once a day from cron or a systemd timer; the package's template units run\n"
  "it in the directory of each display as the system user pellix.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELLIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/dist/debian/postinst
  ${PROJECT_SOURCE_DIR}/dist/debian/prerm
  ${PROJECT_SOURCE_DIR}/dist/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Stripped as the distribution strips, after CPack has installed the files.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_staging.cmake)
set(CPACK_PELLIX_STRIP ${CMAKE_STRIP})
set(CPACK_PELLIX_DIST ${PROJECT_SOURCE_DIR}/dist)
# The postinst makes the user with systemd-sysusers, or with useradd (passwd)
# where systemd is missing. The programs need only the C and C++ runtime
# libraries, which dpkg-shlibdeps (dpkg-dev) names with the versions they need;
# cmake/cpack_project.cmake stops a package from being made without it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "systemd | passwd")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake)
include(CPack)
