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

// `text` with a to z made upper case, the one case rule of DOS names and words.
std::string upper_ascii(std::string_view text);

}  // namespace pellix::interpreter
