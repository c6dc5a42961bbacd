/*
 * Sorts the program's arguments into one of five modes by looking at the first of them, and joins
 * the rest into a command line after /C.
 */
#include "interpreter/invocation.h"

namespace pellix::interpreter {

// A const at namespace scope is internal by default; the extern declaration in the included header
// is what lets other units link to it.
const char* const kUsage =
    "Usage: pellix-command /C COMMAND-LINE\n"
    "       pellix-command\n"
    "Carries out one command line with /C; without it, reads command lines after a\n"
    "prompt until EXIT or the end of the input. The command word may be in any case.\n"
    "\n"
    "Commands:\n"
    "  COPY SOURCE [DESTINATION]  copies files into a directory, or onto one file;\n"
    "                             the last part of SOURCE may hold * and ?\n"
    "  DEL PATH, ERASE PATH       deletes files; the last part of PATH may hold * and ?\n"
    "  EXIT                       ends the prompt\n"
    "\n"
    "Options:\n"
    "  /C COMMAND-LINE            carries out the command line, then exits\n"
    "  /?, -h, --help             this text\n"
    "  --version                  the version\n"
    "\n"
    "A copy replaces its destination at once and in full, and never one that the\n"
    "user may not write. Exit status: 0 when the command did what it said, 1 when\n"
    "it did not, 2 for a bad argument.\n";

Invocation read_invocation(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {Invocation::Mode::prompt, {}};
  const std::string& first = arguments[0];
  if (first == "-h" || first == "--help" || first == "/?") return {Invocation::Mode::help, {}};
  if (first == "--version") return {Invocation::Mode::version, {}};
  // /? has been accepted above, so it does not end up here. A host path such as /tmp/a is taken
  // for an option too.
  if (first.starts_with('-') || (first.starts_with('/') && first != "/C" && first != "/c")) {
    return {Invocation::Mode::refused, "unknown option '" + first + "'"};
  }
  if (first != "/C" && first != "/c") {
    return {Invocation::Mode::refused,
            "unexpected argument '" + first + "': a command line follows /C"};
  }
  Invocation one{Invocation::Mode::one_line, {}};
  // "/C", "COPY", "A.TXT", "B.TXT" gives "COPY A.TXT B.TXT". An argument with a space in it is
  // split again later, and /C alone leaves an empty text, which runs as a blank line.
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (i > 1) one.text += ' ';
    one.text += arguments[i];
  }
  return one;
}

}  // namespace pellix::interpreter
