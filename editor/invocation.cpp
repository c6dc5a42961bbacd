/*
 * Sorts the arguments in one pass into options and plain words, then takes the first word as the
 * command and the rest as its arguments. Each option goes through read_option, which tries
 * read_flag first and then the table kValueOptions, whose functions check and store the value.
 * Checks that need the command wait until the pass is over, because options may stand before it.
 * Every refusal here is thrown as a UsageError, so a caller gets either a complete Invocation or
 * none.
 */
#include "editor/invocation.h"

#include <map>

#include "editor/edit_error.h"
#include "editor/plan/timeline.h"
#include "schedule/calendar_date.h"

namespace pellix::editor {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this file. The text is kept by hand: a new command also
// needs an entry in command_forms(), a new option one in read_flag() or kValueOptions.
const char* const kUsage =
    "Usage: pellix-edit [OPTION]... COMMAND [ARGUMENTS]\n"
    "Writes and checks the settings file pellix.CFG and the schedule file post.dat\n"
    "of the current directory, reading them exactly as a run of pellix does, and\n"
    "tells whether the live directory is what the schedule says.\n"
    "\n"
    "Commands:\n"
    "  show                  the settings and the numbered records, with what is due\n"
    "                        today, then the findings of check\n"
    "  check                 one line per finding; none when a run reads the files\n"
    "                        as they were meant\n"
    "  status                the last run, the days no run came, and each screen of\n"
    "                        the live directory that is not what the schedule says\n"
    "  timeline              a row for each destination, a column for each day, and\n"
    "                        in each cell the letter of the source screen live then\n"
    "  set live DIR          the directory that screens are copied into\n"
    "  set source DIR        the directory that screens are copied from\n"
    "  set log on|off        whether a run keeps the activity log PELLIX.LOG\n"
    "  add COPYDATE DELETEDATE SOURCE DESTINATION\n"
    "                        adds a record\n"
    "  remove N              removes record N, as show numbers them\n"
    "\n"
    "Options, before or after the command:\n"
    "  -C, --directory=DIR   work in DIR instead of the current directory\n"
    "  --json                show, check, status, timeline: one JSON object instead\n"
    "                        of the text (see pellix-json(5))\n"
    "  --commands            status: only the command lines that make the live\n"
    "                        directory what the schedule says, for pellix-command\n"
    "  --metrics             status: the status as Prometheus metrics\n"
    "  --from=DATE           timeline: the first day (default: 7 days ago)\n"
    "  --days=N              timeline: how many days (default: as many as fit)\n"
    "  --fix-line-ends       first rewrite with CR LF a file whose lines end with a\n"
    "                        line feed alone (a run joins such lines)\n"
    "  --keep-after-mark     add, remove: keep the data after an end-of-file mark\n"
    "                        of post.dat (byte 1A hex), which no run reads\n"
    "  --drop-after-mark     add, remove: drop that data\n"
    "  -h, --help            this text\n"
    "  --version             the version\n"
    "  --                    what follows is no option\n"
    "An option's value follows it after = or as the next argument; a DATE is\n"
    "MM-DD-YYYY or YYYY-MM-DD.\n"
    "\n"
    "Every change is written to a new file beside the old one and renamed over it,\n"
    "holding a lock on the file that a run of pellix respects; a change waits up to\n"
    "5 seconds for a run or another change to let go of it.\n"
    "Exit status: 0 done and nothing found, 1 findings, something status says needs\n"
    "attention, or a file that stands in the way, 2 a bad command line.\n";

namespace {

// The arguments each command takes, and how they are written.
struct CommandForm {
  // The exact number of arguments, not counting the command word itself.
  size_t count;
  const char* form;
};

const std::map<std::string, CommandForm>& command_forms() {
  // Built on the first call and not changed afterwards, so the iterator read_invocation takes from
  // it stays valid.
  static const std::map<std::string, CommandForm> forms = {
      {"show", {0, "show"}},
      {"check", {0, "check"}},
      {"status", {0, "status"}},
      {"timeline", {0, "timeline"}},
      {"set", {2, "set live DIR, set source DIR or set log on|off"}},
      {"add", {4, "add COPYDATE DELETEDATE SOURCE DESTINATION"}},
      {"remove", {1, "remove N"}},
  };
  return forms;
}

void choose_after_mark(Invocation& invocation, AfterMark choice) {
  // AfterMark::refuse stands for "not chosen yet". Giving the same option twice therefore passes,
  // while keep followed by drop, or the reverse, is refused.
  if (invocation.after_mark != AfterMark::refuse && invocation.after_mark != choice) {
    throw UsageError{"--keep-after-mark and --drop-after-mark exclude each other"};
  }
  invocation.after_mark = choice;
}

// An option without a value; false when `argument` is none.
bool read_flag(const std::string& argument, Invocation& invocation) {
  if (argument == "--help" || argument == "-h") {
    invocation.help = true;
  } else if (argument == "--version") {
    invocation.version = true;
  } else if (argument == "--fix-line-ends") {
    invocation.fix_line_ends = true;
  } else if (argument == "--keep-after-mark") {
    choose_after_mark(invocation, AfterMark::keep);
  } else if (argument == "--drop-after-mark") {
    choose_after_mark(invocation, AfterMark::drop);
  } else if (argument == "--json") {
    invocation.json = true;
  } else if (argument == "--commands") {
    invocation.commands_only = true;
  } else if (argument == "--metrics") {
    invocation.metrics = true;
  } else {
    // Flags are compared whole, so "--json=x" is no flag; it matches no value option either and
    // ends as an unknown option.
    return false;
  }
  return true;
}

// The options that take a value: --name=V, --name V, and for -C also -C V and -CV.
struct ValueOption {
  const char* name;
  const char* short_name;  // or null
  const char* what;        // what the value is, for a message
  // `option` is the spelling to show in a message, so a user who typed -C is told about -C and not
  // about --directory.
  void (*take)(Invocation&, const std::string& option, const std::string& value);
};

void take_directory(Invocation& invocation, const std::string& option, const std::string& value) {
  if (value.empty()) throw UsageError{option + " takes a directory that is not empty"};
  // Repeating the option adds a directory; --from and --days instead keep the last value given.
  invocation.directories.push_back(value);
}

void take_from(Invocation& invocation, const std::string& option, const std::string& value) {
  invocation.from = parse_date(value);
  if (!invocation.from) {
    throw UsageError{option + " takes a real date of the years 1980 to 2099 as MM-DD-YYYY or " +
                     "YYYY-MM-DD, not '" + value + "'"};
  }
}

void take_days(Invocation& invocation, const std::string& option, const std::string& value) {
  int days = 0;
  // At most five characters keeps the sum at or below 99999, so it cannot overflow an int. Leading
  // zeros count too: "007" gives 7, but "000014" is refused for its length.
  bool number = !value.empty() && value.size() <= 5;
  for (const char c : value) {
    // Once a character is no digit, `number` stays false: "12x" leaves 12 in `days`, and the test
    // below still refuses it.
    number = number && c >= '0' && c <= '9';
    if (number) days = days * 10 + (c - '0');
  }
  if (!number || days < 1 || days > kMostTimelineDays) {
    throw UsageError{option + " takes a number of days from 1 to " +
                     std::to_string(kMostTimelineDays) + ", not '" + value + "'"};
  }
  invocation.days = days;
}

constexpr ValueOption kValueOptions[] = {
    {"--directory", "-C", "a directory", take_directory},
    {"--from", nullptr, "a date", take_from},
    {"--days", nullptr, "a number of days", take_days},
};

// Takes `argument`, an option, into the invocation; `next` gives the following
// argument, for an option whose value is there.
template <class Next>
void read_option(const std::string& argument, Invocation& invocation, Next next) {
  if (read_flag(argument, invocation)) return;
  for (const ValueOption& option : kValueOptions) {
    const std::string name = option.name;
    if (argument == name || (option.short_name != nullptr && argument == option.short_name)) {
      // The next argument is the value whatever it looks like: "--from --json" hands "--json" to
      // take_from, which refuses it as a date, and does not turn JSON on.
      option.take(invocation, argument, next(argument, option.what));
      return;
    }
    // The "=" is part of the comparison, so "--fromage" does not match "--from". For
    // "--from=2024-01-05" the value starts at index 7, after the six characters of the name and
    // the sign.
    if (argument.starts_with(name + "=")) {
      option.take(invocation, name, argument.substr(name.size() + 1));
      return;
    }
    // Reached only when the argument is longer than the short name, as the bare "-C" was taken
    // above. Index 2 relies on short names being two characters long: "-Cwork" gives "work".
    if (option.short_name != nullptr && argument.starts_with(option.short_name)) {
      option.take(invocation, option.short_name, argument.substr(2));
      return;
    }
  }
  throw UsageError{"unknown option '" + argument + "'"};
}

// Options that only some commands take.
void check_options_fit(const Invocation& invocation) {
  const std::string& command = invocation.command;
  if (invocation.after_mark != AfterMark::refuse && command != "add" && command != "remove") {
    throw UsageError{"--keep-after-mark and --drop-after-mark go with add and remove"};
  }
  if (invocation.json && command != "show" && command != "check" && command != "status" &&
      command != "timeline") {
    throw UsageError{"--json goes with show, check, status and timeline"};
  }
  if (invocation.commands_only && command != "status") {
    throw UsageError{"--commands goes with status"};
  }
  if (invocation.metrics && command != "status") {
    throw UsageError{"--metrics goes with status"};
  }
  // Only status can get here with more than one of these set, since the checks above bind
  // --commands and --metrics to it.
  const int forms = (invocation.json ? 1 : 0) + (invocation.commands_only ? 1 : 0) +
                    (invocation.metrics ? 1 : 0);
  if (forms > 1) {
    throw UsageError{"--json, --commands and --metrics exclude each other"};
  }
  if ((invocation.from || invocation.days) && command != "timeline") {
    throw UsageError{std::string(invocation.from ? "--from" : "--days") + " goes with timeline"};
  }
}

}  // namespace

Invocation read_invocation(const std::vector<std::string>& arguments) {
  Invocation invocation;
  std::vector<std::string> words;
  bool options = true;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" are words. Anything longer that starts with a dash is an
    // option until "--" has been seen; after it even a second "--" is a word.
    if (!options || argument.size() < 2 || argument[0] != '-') {
      words.push_back(argument);
    } else if (argument == "--") {
      options = false;
    } else {
      // `i` is captured by reference, so taking a value also moves the loop past it. `argument`
      // stays bound to the option's own element, which keeps messages right after the step.
      read_option(argument, invocation, [&](const std::string& option, const char* what) {
        if (i + 1 == arguments.size()) throw UsageError{option + " takes " + what};
        return arguments[++i];
      });
    }
  }
  // Help and version need no command, so this comes before the checks on words, and the command
  // stays empty. A bad option has already thrown by now, even beside --help.
  if (invocation.help || invocation.version) return invocation;
  if (words.empty()) throw UsageError{"no command given"};

  invocation.command = words.front();
  invocation.arguments.assign(words.begin() + 1, words.end());
  const auto form = command_forms().find(invocation.command);
  if (form == command_forms().end()) {
    throw UsageError{"unknown command '" + invocation.command + "'"};
  }
  if (invocation.arguments.size() != form->second.count) {
    throw UsageError{std::string("the command is written ") + form->second.form};
  }
  // Only the item's name is judged here; the value in arguments[1] is passed on as given. Index 0
  // exists because the count was checked just above.
  if (invocation.command == "set") {
    const std::string& which = invocation.arguments[0];
    if (which != "live" && which != "source" && which != "log") {
      throw UsageError{"set takes live, source or log, not " + which};
    }
  }
  check_options_fit(invocation);
  return invocation;
}

// True for help and version whatever the command, which may be empty then. Without them set, add
// and remove give false, as their result is the changed file.
bool prints(const Invocation& invocation) {
  const std::string& command = invocation.command;
  return invocation.help || invocation.version || command == "show" || command == "check" ||
         command == "status" || command == "timeline";
}

}  // namespace pellix::editor
