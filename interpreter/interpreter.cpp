/*
 * Splits a line, picks the command by its upper-cased first word and turns a CommandError from it
 * into printed lines and `Ran::failed`, so a command reports failure by throwing.
 */
#include "interpreter/interpreter.h"

#include <new>

#include "host/ascii.h"
#include "interpreter/command_error.h"
#include "interpreter/command_line.h"
#include "interpreter/copy_command.h"
#include "interpreter/delete_command.h"
#include "interpreter/dos_output.h"

namespace pellix::interpreter {

Ran run_command_line(std::string_view line, host::HostFiles& host, std::ostream& out) {
  const CommandLine command = split_command_line(line);
  if (command.word.empty()) return Ran::done;
  const std::string word = host::upper_cased(std::string(command.word));
  try {
    if (word == "COPY") {
      run_copy(host, command.arguments, out);
    } else if (word == "DEL" || word == "ERASE") {
      run_delete(host, command.arguments);
    } else if (word == "EXIT") {
      return Ran::exit;
    } else {
      throw CommandError("Bad command or file name");
    }
  } catch (const CommandError& error) {
    write_line(out, error.what());
    // COPY gives its count even when it is 0, but errors in its argument count carry no closing
    // line, nor do DEL's errors.
    if (!error.closing().empty()) write_line(out, error.closing());
    return Ran::failed;
  } catch (const std::bad_alloc&) {
    write_line(out, "Insufficient memory");
    return Ran::failed;
  }
  return Ran::done;
}

}  // namespace pellix::interpreter
