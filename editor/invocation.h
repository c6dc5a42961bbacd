#pragma once
// The command line of pellix-edit: a command and its arguments, with options
// before or after them, up to a "--" that ends the options.
#include <optional>
#include <string>
#include <vector>

#include "editor/files/rewrite.h"
#include "host/clock.h"

namespace pellix::editor {

struct Invocation {
  bool help = false;
  bool version = false;
  bool fix_line_ends = false;
  AfterMark after_mark = AfterMark::refuse;
  bool json = false;                     // show, check, status, timeline: one JSON object
  bool commands_only = false;            // status: only the command lines that repair
  bool metrics = false;                  // status: the Prometheus text exposition format
  std::optional<host::Date> from;        // timeline: the first day
  std::optional<int> days;               // timeline: how many days
  std::vector<std::string> directories;  // of -C and --directory, in their order
  std::string command;                   // show, check, status, timeline, set, add or remove
  std::vector<std::string> arguments;
};

// Raises UsageError for an unknown option or command, or a wrong count of arguments.
Invocation read_invocation(const std::vector<std::string>& arguments);

// Whether the command's output is what it is run for, so that failing to write
// it is a failure of the command.
bool prints(const Invocation& invocation);

// What --help prints.
extern const char* const kUsage;

}  // namespace pellix::editor
