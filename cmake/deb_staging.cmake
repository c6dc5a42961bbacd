# Run by CPack once the files of the .deb are installed in its staging
# directory, before it packs them: the programs are stripped as the
# distribution strips them (no symbols, no compiler notes), and the lintian
# overrides, which mean nothing outside a .deb, are added.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB programs "${staged}/bin/*")
foreach(program ${programs})
  execute_process(
    COMMAND "${CPACK_PELLIX_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip failed on ${program}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${staged}/share/lintian/overrides")
file(COPY_FILE "${CPACK_PELLIX_DIST}/debian/lintian-overrides"
  "${staged}/share/lintian/overrides/pellix")
