#pragma once
// Activity logs at the edges of 32-bit offsets, for the tests of appending on
// either machine: each is held as a sparse file, zeros and then a tail of 200
// bytes, and gets two lines appended by two openings.
#include <cstdint>
#include <string>
#include <vector>

namespace pellix::testing {

struct BigLog {
  int64_t size = 0;
  int64_t mark_back = 0;  // how far back from the end its ^Z mark stands; 0 for none

  static constexpr int64_t kTail = 200;
  static constexpr const char* kFirst = "NEW";
  static constexpr const char* kSecond = "TWO";

  // Its last kTail bytes.
  std::string tail() const {
    std::string bytes(kTail, 'x');
    if (mark_back > 0) bytes[static_cast<size_t>(kTail - mark_back)] = '\x1A';
    return bytes;
  }
  // The same bytes and what follows them after kFirst and kSecond are appended: the
  // first at the mark when it lies in the last 128 bytes (where the scan reaches),
  // else at the end; the second at the end.
  std::string appended_tail() const {
    std::string bytes = tail();
    const bool found = mark_back > 0 && mark_back <= 128;
    bytes.replace(static_cast<size_t>(found ? kTail - mark_back : kTail), 5,
                  std::string(kFirst) + "\r\n");
    return bytes + kSecond + "\r\n";
  }
  std::string name() const {
    return std::to_string(size) + " bytes, " +
           (mark_back > 0 ? "its mark " + std::to_string(mark_back) + " bytes back" : "no mark");
  }
};

// 2 GiB - 1, 2 GiB, 4 GiB and 5 GiB, each without a mark, with one at the end, one
// 128 bytes back (found) and one 129 bytes back (not found).
inline std::vector<BigLog> big_logs() {
  constexpr int64_t k2GiB = int64_t{1} << 31;
  std::vector<BigLog> logs;
  for (const int64_t size : {k2GiB - 1, k2GiB, 2 * k2GiB, 5 * k2GiB / 2}) {
    for (const int64_t mark_back : {0, 1, 128, 129}) logs.push_back({size, mark_back});
  }
  return logs;
}

}  // namespace pellix::testing
