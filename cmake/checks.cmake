# Checks beside the normal build: a sanitizer build of everything, the fuzz
# targets' build, and a coverage build. All are off in the normal build.

option(PELLIX_SANITIZE
  "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(PELLIX_FUZZ "Build the fuzz targets in fuzz/ (clang only)" OFF)
option(PELLIX_COVERAGE "Build everything with gcc's line coverage (--coverage)" OFF)

# Any report ends the program: a check that recovers would let a test pass over it.
# The standard library's own assertions catch out-of-range indexing the sanitizers
# cannot see, such as inside an object's fixed array.
set(pellix_check_flags
  -fno-sanitize-recover=all -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)

if(PELLIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined ${pellix_check_flags})
  add_link_options(-fsanitize=address,undefined)
endif()

if(PELLIX_COVERAGE)
  add_compile_options(--coverage -O0)
  add_link_options(--coverage)
endif()

if(PELLIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR
      "PELLIX_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Every library is instrumented for coverage; only the targets link libFuzzer's
  # main (fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined ${pellix_check_flags})
  add_link_options(-fsanitize=address,undefined)
endif()
