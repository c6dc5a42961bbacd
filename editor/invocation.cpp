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
    "Options, before or after the command:\n"
    "  -C, --directory=DIR   work in DIR instead of the current directory\n"
    "  --fix-line-ends       first rewrite with CR LF a file whose lines end with a\n"
    "                        line feed alone (a run joins such lines)\n"
    "  --keep-after-mark     add and remove keep the data after an end-of-file mark\n"
    "                        of post.dat (byte 1A hex), which no run reads\n"
    "  --drop-after-mark     add and remove drop that data\n"
    "  -h, --help            this text\n"
    "  --version             the version\n"
    "  --                    what follows is no option\n"
    "\n"
    "Every change is written to a new file beside the old one and renamed over it,\n"
    "holding a lock on the file that a run of pellix respects; a change waits up to\n"
    "5 seconds for a run or another change to let go of it.\n"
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

void choose_after_mark(Invocation& invocation, AfterMark choice) {
  if (invocation.after_mark != AfterMark::refuse && invocation.after_mark != choice) {
    throw UsageError{"--keep-after-mark and --drop-after-mark exclude each other"};
  }
  invocation.after_mark = choice;
}

// Takes `argument`, an option, into the invocation; `next` gives the following
// argument, for an option that takes one there.
template <class Next>
void read_option(const std::string& argument, Invocation& invocation, Next next) {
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
  } else if (argument == "-C" || argument == "--directory") {
    invocation.directories.push_back(next(argument));
  } else if (argument.starts_with("--directory=")) {
    invocation.directories.push_back(argument.substr(argument.find('=') + 1));
  } else if (argument.starts_with("-C")) {
    invocation.directories.push_back(argument.substr(2));
  } else {
    throw UsageError{"unknown option " + argument};
  }
  if (!invocation.directories.empty() && invocation.directories.back().empty()) {
    throw UsageError{argument + " takes a directory that is not empty"};
  }
}

}  // namespace

Invocation read_invocation(const std::vector<std::string>& arguments) {
  Invocation invocation;
  std::vector<std::string> words;
  bool options = true;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options || argument.size() < 2 || argument[0] != '-') {
      words.push_back(argument);
    } else if (argument == "--") {
      options = false;
    } else {
      read_option(argument, invocation, [&](const std::string& option) {
        if (i + 1 == arguments.size()) throw UsageError{option + " takes a directory"};
        return arguments[++i];
      });
    }
  }
  if (invocation.help || invocation.version) return invocation;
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
  if (invocation.after_mark != AfterMark::refuse && invocation.command != "add" &&
      invocation.command != "remove") {
    throw UsageError{"--keep-after-mark and --drop-after-mark go with add and remove"};
  }
  return invocation;
}

bool prints(const Invocation& invocation) {
  return invocation.help || invocation.version || invocation.command == "show" ||
         invocation.command == "check";
}

}  // namespace pellix::editor
