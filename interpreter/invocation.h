#pragma once
// What the program's arguments ask for: `/C LINE` carries out one command line
// (the line as one argument, or as several that are joined with spaces); no
// arguments read command lines after a prompt; `-h`, `--help` or `/?` and
// `--version` ask for the usage and the version. Any other first argument is
// refused, as the other programs of Pellix refuse a bad one.
#include <string>
#include <vector>

namespace pellix::interpreter {

struct Invocation {
  enum class Mode { prompt, one_line, help, version, refused };
  Mode mode = Mode::prompt;
  std::string text;  // the command line, or with `refused` what was wrong, one line
};

// `arguments` are those after the program's own name.
Invocation read_invocation(const std::vector<std::string>& arguments);

// What --help prints.
extern const char* const kUsage;

}  // namespace pellix::interpreter
