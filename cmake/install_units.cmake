# Run by `cmake --install` and CPack: installs the systemd units, which name the
# programs and the units' helpers under the prefix being installed to. Each
# destination gets its own staging copy, so that installs to different places may
# run at once.
set(PELLIX_BINDIR "${CMAKE_INSTALL_PREFIX}/bin")
set(PELLIX_LIBEXECDIR "${CMAKE_INSTALL_PREFIX}/${pellix_libexec_dir}")
string(MD5 pellix_destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(pellix_staged "${pellix_units_staging}/${pellix_destination}")
configure_file("${pellix_dist}/pellix@.service.in" "${pellix_staged}/pellix@.service" @ONLY)
configure_file("${pellix_dist}/pellix-failure@.service.in" "${pellix_staged}/pellix-failure@.service"
  @ONLY)
if(NOT IS_ABSOLUTE "${pellix_unit_dir}")
  set(pellix_unit_dir "${CMAKE_INSTALL_PREFIX}/${pellix_unit_dir}")
endif()
file(INSTALL
  "${pellix_staged}/pellix@.service"
  "${pellix_dist}/pellix@.timer"
  "${pellix_staged}/pellix-failure@.service"
  DESTINATION "${pellix_unit_dir}")
