/*
 * Moves each test into its own tree and back out before tree_ is destroyed; mkdtemp's directory is
 * owner-only until the chmod.
 */
#include "tests/support/working_directory_test.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace pellix::testing {

void WorkingDirectoryTest::SetUp() {
  old_cwd_ = std::filesystem::current_path().string();
  dir_ = tree_.root();
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
}

void WorkingDirectoryTest::TearDown() {
  EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
}

}  // namespace pellix::testing
