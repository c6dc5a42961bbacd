/*
 * Turns the program's arguments into an Invocation and builds the help text, both from one option
 * table. A row carries the function that stores its value, so the reading code needs no branch per
 * option. The arguments are read once from left to right, and the rules that tie options together
 * are checked afterwards, which lets --date stand before or after -n. A bad argument throws
 * nothing: the refusal is kept in the Invocation with its text.
 */
#include "rotation/invocation.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "rotation/place_phrase.h"
#include "schedule/calendar_date.h"

namespace pellix {

namespace {

using Action = Invocation::Action;

// One option: its letter (0 for none), its long name, the name of its value
// (empty when it takes none), what it does with the value, and its help.
struct Option {
  char letter;
  std::string_view name;
  std::string_view value;
  void (*apply)(Invocation&, const std::string&);
  std::string_view help;
};

// The first of --help and --version wins: in `--version -h` the action is no longer run when -h
// comes, so the version stays.
void ask(Invocation& invocation, Action action) {
  if (invocation.action == Action::run) invocation.action = action;
}

// The order of the rows is the order of the help lines. A repeated -C adds a directory, while a
// repeated --date replaces the value before it.
constexpr std::array kOptions{
    Option{'C', "directory", "DIR",
           [](Invocation& i, const std::string& dir) { i.directories.push_back(dir); },
           "run in DIR instead of the working directory"},
    Option{'n', "dry-run", "", [](Invocation& i, const std::string&) { i.dry_run = true; },
           "show what the run would do, and change nothing"},
    Option{0, "date", "DATE", [](Invocation& i, const std::string& d) { i.date_given = d; },
           "with -n: the run's day, MM-DD-YYYY or YYYY-MM-DD"},
    Option{0, "json", "", [](Invocation& i, const std::string&) { i.json = true; },
           "with -n: the report as one JSON object"},
    Option{'h', "help", "", [](Invocation& i, const std::string&) { ask(i, Action::help); },
           "show this help and exit"},
    Option{0, "version", "", [](Invocation& i, const std::string&) { ask(i, Action::version); },
           "show the version and exit"},
};

const Option* by_letter(char letter) {
  for (const Option& o : kOptions) {
    if (o.letter != 0 && o.letter == letter) return &o;
  }
  return nullptr;
}

const Option* by_name(std::string_view name) {
  for (const Option& o : kOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  out += printable(text);
  out += '\'';
  return out;
}

// Reads the arguments one by one; the first refusal ends the reading.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& arguments) : args_(arguments) {}

  Invocation read() {
    bool options = true;
    while (next_ < args_.size() && invocation_.action != Action::refused) {
      // Moved on before the argument is handled, so that take_value finds the option's value at
      // next_.
      const std::string& arg = args_[next_++];
      if (options && arg == "--") {
        options = false;
      } else if (options && arg.starts_with("--")) {
        long_option(arg);
      } else if (options && arg.size() > 1 && arg[0] == '-') {
        letters(arg);
      } else {
        // A lone "-" comes here too, and so does whatever follows the first "--", even a second
        // "--".
        refuse("unexpected argument " + quoted(arg) + ": a run takes no arguments");
      }
    }
    // Skipped once help or version is asked for, so `--help --json` still shows the help.
    if (invocation_.action == Action::run) check_dry_run();
    return invocation_;
  }

 private:
  void long_option(const std::string& arg) {
    // In "--date=2024-01-05" the sign is at 6, so the name is the 4 characters from 2. Only the
    // first "=" divides; the value may hold others.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos
                                                                       : equals - 2);
    const Option* option = by_name(name);
    if (option == nullptr) return refuse("unknown option " + quoted("--" + name));
    if (option->value.empty()) {
      if (equals != std::string::npos) {
        return refuse("option " + quoted("--" + name) + " takes no value");
      }
      return option->apply(invocation_, "");
    }
    // "--directory=" gives an empty value here and leaves the next argument alone.
    if (equals != std::string::npos) return option->apply(invocation_, arg.substr(equals + 1));
    take_value(*option, "--" + name);
  }

  // "-C DIR", "-CDIR", and letters of options without a value run together.
  void letters(const std::string& arg) {
    // In "-nC/tmp" the n is applied at 1, then C at 2 takes "/tmp" and ends the loop; in "-nC" the
    // value is the next argument.
    for (size_t i = 1; i < arg.size(); ++i) {
      const Option* option = by_letter(arg[i]);
      if (option == nullptr) return refuse("unknown option " + quoted(std::string("-") + arg[i]));
      if (option->value.empty()) {
        option->apply(invocation_, "");
        continue;
      }
      if (i + 1 < arg.size()) return option->apply(invocation_, arg.substr(i + 1));
      return take_value(*option, std::string("-") + arg[i]);
    }
  }

  void take_value(const Option& option, const std::string& spelled) {
    if (next_ >= args_.size()) {
      return refuse("option " + quoted(spelled) + " needs a value (" + std::string(option.value) +
                    ")");
    }
    // Taken whatever it looks like: in `-C -n` the directory is "-n" and no dry run is asked for.
    option.apply(invocation_, args_[next_++]);
  }

  // The options of a dry run are for nothing else: a real run is always of today.
  void check_dry_run() {
    if (!invocation_.dry_run) {
      if (invocation_.date_given) return refuse("option '--date' needs -n (--dry-run)");
      if (invocation_.json) return refuse("option '--json' needs -n (--dry-run)");
      return;
    }
    if (!invocation_.date_given) return;
    // Parsed only after the arguments are read, so just the last --date given has to be a valid
    // day.
    invocation_.date = parse_date(*invocation_.date_given);
    if (!invocation_.date) {
      refuse("invalid date " + quoted(*invocation_.date_given) +
             ": give a day from 1980 to 2099 as MM-DD-YYYY or YYYY-MM-DD");
    }
  }

  // Replaces an earlier help or version too, so `-h --bad` is refused. Settings stored before it
  // remain, so the action has to be looked at first.
  void refuse(std::string why) {
    invocation_.action = Action::refused;
    invocation_.refusal = std::move(why);
  }

  const std::vector<std::string>& args_;
  size_t next_ = 0;
  Invocation invocation_;
};

}  // namespace

Invocation read_invocation(const std::vector<std::string>& arguments) {
  return Reader(arguments).read();
}

std::string usage_text() {
  std::string text =
      "Usage: pellix [-C DIR] [-n [--date=DATE] [--json]]\n"
      "\n"
      "Does one day's screen rotation in the working directory: copies and deletes\n"
      "the screens that post.dat names for today, echoes every record, appends the\n"
      "day's account to PELLIX.LOG, and writes pellix.err when anything fails.\n"
      "With -n it shows what the run of DATE (today unless given) would do: the\n"
      "command lines, the log account, how the run would end; nothing is changed.\n"
      "\n";
  for (const Option& o : kOptions) {
    // The three blanks and " --" are as wide as "-n, --", which keeps the long names in one column
    // except after a letter with a value.
    std::string names = o.letter != 0 ? std::string("-") + o.letter : "   ";
    if (o.letter != 0 && !o.value.empty()) names.append(" ").append(o.value);
    names += o.letter != 0 ? ", --" : " --";
    names += o.name;
    if (!o.value.empty()) names.append("=").append(o.value);
    text += "  " + names + std::string(std::max<size_t>(2, 26 - names.size()), ' ') +
            std::string(o.help) + "\n";
  }
  text +=
      "\n"
      "Exit status: 0 after a normal run; after a failure its error code (1 to 255),\n"
      "or 255; 2 for a bad argument. A run stopped by SIGTERM or SIGHUP ends by that\n"
      "signal. A dry run ends with the status the run would end with. See pellix(1).\n";
  return text;
}

}  // namespace pellix
