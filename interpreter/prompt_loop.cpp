/*
 * Prompts, reads and runs one line at a time until EXIT or the end of the input; a failed command
 * does not end the loop or change the 0 it returns.
 */
#include "interpreter/prompt_loop.h"

#include "interpreter/command_line.h"
#include "interpreter/dos_output.h"
#include "interpreter/interpreter.h"

namespace pellix::interpreter {

std::string prompt_text(host::HostFiles& host) {
  return "C:\\" + host.dos_current_directory().value_or("") + ">";
}

int run_prompt_loop(host::HostFiles& host, std::istream& in, std::ostream& out, bool echo_input) {
  for (;;) {
    out << prompt_text(host) << std::flush;
    std::string line;
    // A last line without a line end is still run, since getline fails only when it read nothing.
    if (!std::getline(in, line)) {
      write_line(out, "");
      out.flush();
      return 0;
    }
    // Otherwise the echo would end in CR CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (echo_input) write_line(out, line);
    if (run_command_line(line, host, out) == Ran::exit) {
      out.flush();
      return 0;
    }
    // A blank line sets each command's output apart from the next prompt.
    if (!split_command_line(line).word.empty()) write_line(out, "");
  }
}

}  // namespace pellix::interpreter
