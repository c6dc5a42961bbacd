#pragma once
// Why pellix-edit stops: the command line asks for something wrong (exit status 2),
// or the files stand in the way of what it asks (exit status 1).
#include <string>

namespace pellix::editor {

struct UsageError {
  std::string message;
};

struct FileProblem {
  std::string message;
};

}  // namespace pellix::editor
