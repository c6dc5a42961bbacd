#pragma once
// A fresh temporary directory as the working directory of each test, searchable
// by anyone so that a child running as nobody can reach its files.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/file_text.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {

class WorkingDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempTree tree_;
  std::string old_cwd_;
  std::string dir_;
};

}  // namespace pellix::testing
