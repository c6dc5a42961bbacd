#pragma once
// What the arguments of `pellix` ask for. A run takes no arguments of its own;
// the options only choose what the program does before one (or instead of one):
// `-C DIR` / `--directory=DIR` runs in DIR (several go one inside the other, as
// make and git take them), `-h` / `--help` and `--version` print and run
// nothing, `-n` / `--dry-run` shows what the run would do and changes nothing,
// on the day that `--date=DATE` names (MM-DD-YYYY or YYYY-MM-DD), as plain text or, with
// `--json`, as JSON. An option's value comes as `--opt=V`, `--opt V`, `-oV` or
// `-o V`; `--` ends the options. Anything else is refused, and then nothing runs:
// so are `--date` and `--json` without `-n` (a real run is always of today) and
// a date that is no day from 1980 to 2099.
#include <optional>
#include <string>
#include <vector>

#include "host/clock.h"

namespace pellix {

struct Invocation {
  enum class Action { run, help, version, refused };
  Action action = Action::run;
  std::vector<std::string> directories;  // entered in turn before the run
  std::string refusal;                   // with `refused`: what was wrong, one line
  bool dry_run = false;
  std::optional<host::Date> date;  // the dry run's day; none: today
  bool json = false;
  std::optional<std::string> date_given;  // --date as it was given
};

// `arguments` are those after the program's own name.
Invocation read_invocation(const std::vector<std::string>& arguments);

// What --help prints: the synopsis, one line a purpose, the options, the exit status.
std::string usage_text();

}  // namespace pellix
