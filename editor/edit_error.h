#pragma once
// Why pellix-edit stops: the command line asks for something wrong (exit status 2),
// or the files stand in the way of what it asks (exit status 1).
#include <string>

namespace pellix::editor {

struct UsageError {
  std::string message;
  // Whether the usage would have shown the way: false when the command line was
  // right and what it names was wrong (a directory that cannot be entered).
  bool misuse = true;
};

struct FileProblem {
  std::string message;
  // For another user's file that this user may not write: the user to edit it
  // as, for sudo -u (a name, or "#" and the number where the user has no name).
  std::string owner = {};
};

}  // namespace pellix::editor
