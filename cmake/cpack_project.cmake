# Read by cpack for each generator before it builds or installs anything.
#
# The .deb: without dpkg-shlibdeps CPack would write a Depends field with no
# library versions, and say nothing: a package that installs where the libraries
# are too old to run it. It is refused instead, naming what to install.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(pellix_dpkg_shlibdeps dpkg-shlibdeps)
  if(NOT pellix_dpkg_shlibdeps)
    message(FATAL_ERROR "the .deb needs dpkg-shlibdeps to name the versions of the libraries "
      "it depends on: apt-get install dpkg-dev")
  endif()
endif()
