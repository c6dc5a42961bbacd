#pragma once
// The command line of pellix-edit: options, then a command and its arguments.
#include <string>
#include <vector>

namespace pellix::editor {

struct Invocation {
  bool help = false;
  bool fix_line_ends = false;
  std::string command;  // show, check, set, add or remove
  std::vector<std::string> arguments;
};

// Raises UsageError for an unknown option or command, or a wrong count of arguments.
Invocation read_invocation(const std::vector<std::string>& arguments);

// What --help prints.
extern const char* const kUsage;

}  // namespace pellix::editor
