#pragma once
// A copy of a few bytes, as a field of the record echo or a line of it is:
// moves of fixed size, overlapping where the count is no whole number of them,
// and nothing read or written outside the bytes copied. Forced inline, as the
// record loop makes several a record: bench/run_bench.sh counts the instructions
// a record takes.
#include <cstddef>
#include <cstring>

namespace pellix::host {

// The first and the last `K` of `n` bytes, K <= n <= 2K.
template <std::size_t K>
[[gnu::always_inline]] inline void copy_ends(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, K);
  std::memcpy(to + n - K, from + n - K, K);
}

// `n` bytes from `from` to `to`, which do not overlap. A field is at most 16
// bytes as a rule, a line more.
[[gnu::always_inline]] inline void copy_small(char* to, const char* from, std::size_t n) {
  if (n <= 16) {
    if (n >= 8) {
      copy_ends<8>(to, from, n);
    } else if (n >= 4) {
      copy_ends<4>(to, from, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  } else if (n <= 32) {
    copy_ends<16>(to, from, n);
  } else {
    // Thirty-two bytes a step, the last step overlapping the one before.
    for (std::size_t i = 0; i + 32 < n; i += 32) copy_ends<16>(to + i, from + i, 32);
    copy_ends<16>(to + n - 32, from + n - 32, 32);
  }
}

}  // namespace pellix::host
