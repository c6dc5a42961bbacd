#pragma once
// Runs a built program as a child in a directory, without COMSPEC in its
// environment, and keeps its standard output and standard error apart.
#include <string>
#include <vector>

namespace pellix::testing {

struct ChildRun {
  int status = -1;  // -1 when the child did not exit normally
  std::string out;
  std::string err;
};

ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory);

}  // namespace pellix::testing
