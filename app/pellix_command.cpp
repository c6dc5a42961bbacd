// pellix-command: the command interpreter that the POSIX machine offers as
// COMSPEC. `/C LINE` carries out one command line; without it, a prompt.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "host/posix/memory_reserve.h"
#include "host/posix/posix_host_files.h"
#include "host/posix/program_start.h"
#include "host/posix/standard_output.h"
#include "host/version.h"
#include "interpreter/interpreter.h"
#include "interpreter/invocation.h"
#include "interpreter/prompt_loop.h"

namespace {

int run_interpreter(int argc, char** argv) {
  using namespace pellix::interpreter;
  pellix::posix::PosixHostFiles host;
  const Invocation invocation = read_invocation(std::vector<std::string>(argv + 1, argv + argc));
  int status = 1;
  switch (invocation.mode) {
    case Invocation::Mode::one_line:
      status = run_command_line(invocation.text, host, std::cout) == Ran::failed ? 1 : 0;
      break;
    case Invocation::Mode::prompt:
      status = run_prompt_loop(host, std::cin, std::cout, !pellix::posix::stdin_is_terminal());
      break;
    case Invocation::Mode::help:
      status = pellix::posix::print_only("pellix-command", kUsage);
      break;
    case Invocation::Mode::version:
      status = pellix::posix::print_only("pellix-command",
                                         std::string("pellix-command ") + pellix::kVersion + "\n");
      break;
    case Invocation::Mode::refused:
      std::cerr << "pellix-command: " << invocation.text
                << "\nTry 'pellix-command --help' for more information.\n";
      status = 2;
      break;
  }
  std::cout.flush();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (!pellix::posix::make_standard_descriptors_open()) return 1;
  // A copy that meets a file size limit says so and leaves no temporary behind.
  pellix::posix::let_file_size_limit_fail_writes();
  if (!pellix::posix::take_memory_reserve()) return pellix::posix::say_out_of_memory("pellix-command");
  try {
    return run_interpreter(argc, argv);
  } catch (const std::bad_alloc&) {
    // A command line that runs out says so itself ("Insufficient memory"); this
    // is memory short outside one.
    return pellix::posix::say_out_of_memory("pellix-command");
  }
}
