// The small copy: every count of bytes up to a few steps of its longest move,
// copied whole and exactly, at any alignment, with nothing written before or
// after them.
#include "host/small_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace pellix::testing {
namespace {

TEST(SmallCopy, CopiesExactlyTheBytesAskedFor) {
  std::string from;
  for (int i = 0; i < 200; ++i) from += static_cast<char>('A' + i % 26);
  for (size_t n = 0; n <= 130; ++n) {
    for (size_t offset = 0; offset < 4; ++offset) {
      std::string to(offset + n + 8, '.');
      host::copy_small(to.data() + offset, from.data() + offset, n);
      const std::string want =
          std::string(offset, '.') + from.substr(offset, n) + std::string(8, '.');
      EXPECT_EQ(to, want) << n << " bytes at offset " << offset;
    }
  }
}

}  // namespace
}  // namespace pellix::testing
