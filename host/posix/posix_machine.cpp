#include "host/posix/posix_machine.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace pellix::posix {

bool stdout_is_terminal_display(int stdout_fd) {
  if (isatty(stdout_fd) != 1) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

namespace {

// A closed pipe on standard output is a failed write, which the system ignores,
// not a signal that ends the run.
struct sigaction ignore_sigpipe() {
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &old);
  return old;
}

bool terminal_display(PosixMachine::Display display) {
  return display == PosixMachine::Display::on_terminal && stdout_is_terminal_display(STDOUT_FILENO);
}

}  // namespace

PosixMachine::PosixMachine(Display display, StopSignals stops)
    : old_sigpipe_(ignore_sigpipe()),
      video_(STDOUT_FILENO, terminal_display(display),
             // Only a display drawn on a terminal asks the locale, which loads its data.
             terminal_display(display) ? terminal_style_of_environment() : TerminalStyle{}),
      console_(video_, STDIN_FILENO, STDOUT_FILENO),
      process_(video_, console_, STDIN_FILENO, STDOUT_FILENO, old_sigpipe_.sa_handler == SIG_IGN,
               installed_interpreter(), stops == StopSignals::caught) {}

PosixMachine::~PosixMachine() {
  process_.release();
  console_.flush_stdout();
  video_.release();
  sigaction(SIGPIPE, &old_sigpipe_, nullptr);
}

}  // namespace pellix::posix
