#include "editor/invocation.h"

#include <map>

#include "editor/edit_error.h"

namespace pellix::editor {

const char* const kUsage =
    "Usage: pellix-edit [--fix-line-ends] COMMAND [ARGUMENTS]\n"
    "Writes and checks the settings file pellix.CFG and the schedule file post.dat\n"
    "of the current directory, reading them exactly as a run of pellix does.\n"
    "\n"
    "Commands:\n"
    "  show                  the settings and the numbered records, with what is due\n"
    "                        today, then the findings of check\n"
    "  check                 one line per finding; none when a run reads the files\n"
    "                        as they were meant\n"
    "  set live DIR          the directory that screens are copied into\n"
    "  set source DIR        the directory that screens are copied from\n"
    "  set log on|off        whether a run keeps the activity log PELLIX.LOG\n"
    "  add COPYDATE DELETEDATE SOURCE DESTINATION\n"
    "                        adds a record; dates as MM-DD-YYYY or YYYY-MM-DD\n"
    "  remove N              removes record N, as show numbers them\n"
    "\n"
    "Options:\n"
    "  --fix-line-ends       first rewrite with CR LF a file whose lines end with a\n"
    "                        line feed alone (a run joins such lines)\n"
    "  -h, --help            this text\n"
    "\n"
    "Every change is written to a new file beside the old one and renamed over it.\n"
    "Exit status: 0 done and nothing found, 1 findings or a file that stands in the\n"
    "way, 2 a bad command line.\n";

namespace {

// The arguments each command takes, and how they are written.
struct CommandForm {
  size_t count;
  const char* form;
};

const std::map<std::string, CommandForm>& command_forms() {
  static const std::map<std::string, CommandForm> forms = {
      {"show", {0, "show"}},
      {"check", {0, "check"}},
      {"set", {2, "set live DIR, set source DIR or set log on|off"}},
      {"add", {4, "add COPYDATE DELETEDATE SOURCE DESTINATION"}},
      {"remove", {1, "remove N"}},
  };
  return forms;
}

}  // namespace

Invocation read_invocation(const std::vector<std::string>& arguments) {
  Invocation invocation;
  std::vector<std::string> words;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      invocation.help = true;
    } else if (argument == "--fix-line-ends") {
      invocation.fix_line_ends = true;
    } else if (argument.size() > 2 && argument.starts_with("--")) {
      throw UsageError{"unknown option " + argument};
    } else {
      words.push_back(argument);
    }
  }
  if (invocation.help) return invocation;
  if (words.empty()) throw UsageError{"no command given"};

  invocation.command = words.front();
  invocation.arguments.assign(words.begin() + 1, words.end());
  const auto form = command_forms().find(invocation.command);
  if (form == command_forms().end()) throw UsageError{"unknown command " + invocation.command};
  if (invocation.arguments.size() != form->second.count) {
    throw UsageError{std::string("the command is written ") + form->second.form};
  }
  if (invocation.command == "set") {
    const std::string& which = invocation.arguments[0];
    if (which != "live" && which != "source" && which != "log") {
      throw UsageError{"set takes live, source or log, not " + which};
    }
  }
  return invocation;
}

}  // namespace pellix::editor
