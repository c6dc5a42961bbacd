#pragma once
// What the arguments of `pellix` ask for. A run takes no arguments of its own;
// the options only choose what the program does before one (or instead of one):
// `-C DIR` / `--directory=DIR` runs in DIR (several go one inside the other, as
// make and git take them), `--help` and `--version` print and run nothing. An
// option's value comes as `--opt=V`, `--opt V`, `-oV` or `-o V`; `--` ends the
// options. Anything else is refused, and then nothing runs.
#include <string>
#include <vector>

namespace pellix {

struct Invocation {
  enum class Action { run, help, version, refused };
  Action action = Action::run;
  std::vector<std::string> directories;  // entered in turn before the run
  std::string refusal;                   // with `refused`: what was wrong, one line
};

// `arguments` are those after the program's own name.
Invocation read_invocation(const std::vector<std::string>& arguments);

// What --help prints: the synopsis, one line a purpose, the options, the exit status.
std::string usage_text();

}  // namespace pellix
