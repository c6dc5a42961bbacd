#pragma once
// What the program's arguments ask for: `/C LINE` carries out one command line
// (the line as one argument, or as several that are joined with spaces); no
// arguments read command lines after a prompt.
#include <string>
#include <vector>

namespace pellix::interpreter {

struct Invocation {
  enum class Mode { prompt, one_line, invalid };
  Mode mode = Mode::prompt;
  std::string text;  // the command line, or the argument that was not understood
};

// `arguments` are those after the program's own name.
Invocation read_invocation(const std::vector<std::string>& arguments);

}  // namespace pellix::interpreter
