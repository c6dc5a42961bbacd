#pragma once
// A broken property in a fuzz target: say which one and abort, so that libFuzzer
// keeps the input that broke it.
#include <cstdio>
#include <cstdlib>

namespace pellix::fuzz {

[[noreturn]] inline void broken(const char* property) {
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

inline void check(bool holds, const char* property) {
  if (!holds) broken(property);
}

}  // namespace pellix::fuzz
