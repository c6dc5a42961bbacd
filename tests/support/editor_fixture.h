#pragma once
// Tests of pellix-edit in a temporary directory that is the current one while a
// test runs, with the editor run in this process on the POSIX machine, and the
// files read back through the file layer and the field reader as a run reads them.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/clock.h"
#include "tests/support/temp_tree.h"
#include "textio/failure.h"

namespace pellix::testing {

struct EditRun {
  int status = -1;
  std::string out;
  std::string err;
};

// What a run reads: the three settings, then four fields a read statement until
// the end of the schedule; the code of the failure that ended it, if one did.
struct RunReading {
  std::vector<std::string> settings;
  std::vector<std::array<std::string, 4>> records;
  ErrorCode failure = 0;
};

inline constexpr const char* kGoodSettings = "live\r\nscreens\r\nON\r\n";

class EditorTest : public ::testing::Test {
 protected:
  EditorTest();
  ~EditorTest() override;

  EditRun edit(const std::vector<std::string>& arguments);
  // From now on the editor's clock gives `date` instead of the host's.
  void set_today(host::Date date) { today_ = date; }
  RunReading read_as_run();

  // The directory with the live and source directories of kGoodSettings.
  void make_directories() const;
  void write(const std::string& name, const std::string& content) const {
    tree_.write(name, content);
  }
  std::string read(const std::string& name) const { return tree_.read(name).value_or("<none>"); }
  const TempTree& tree() const { return tree_; }

 private:
  TempTree tree_;
  std::string previous_directory_;
  std::optional<host::Date> today_;
};

}  // namespace pellix::testing
