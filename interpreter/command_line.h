#pragma once
// A command line is a command word and its arguments, separated by spaces or
// tabs. Nothing else is special: `>`, `<`, `|`, `&` and `;` are characters of
// the words they stand in, and there is no quoting.
#include <string>
#include <string_view>
#include <vector>

namespace pellix::interpreter {

struct CommandLine {
  std::string word;  // empty for a blank line
  std::vector<std::string> arguments;
};

CommandLine split_command_line(std::string_view line);


}  // namespace pellix::interpreter
