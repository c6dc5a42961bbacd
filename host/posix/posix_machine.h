#pragma once
// The POSIX machine: the display, the console and the rest of the platform as a
// Linux or other POSIX host gives them.
#include <csignal>

#include "host/machine.h"
#include "host/posix/posix_clock.h"
#include "host/posix/posix_console.h"
#include "host/posix/posix_files.h"
#include "host/posix/posix_host_files.h"
#include "host/posix/posix_process.h"
#include "host/posix/posix_video.h"

namespace pellix::posix {

// Whether standard output is a terminal the display can be drawn on: a terminal,
// with TERM set and not "dumb".
bool stdout_is_terminal_display(int stdout_fd);

class PosixMachine {
 public:
  // Where the display is drawn: on standard output when it is a terminal display,
  // or nowhere (display memory with nothing behind it, as when output is
  // redirected), for a program that prints something else there.
  enum class Display { on_terminal, headless };
  // What SIGTERM and SIGHUP do: caught as the host's stop request, which a run
  // looks at between its steps and in its waits; or left as the user had them,
  // for a program that never looks and so ends by them at once.
  enum class StopSignals { caught, left_alone };
  explicit PosixMachine(Display display = Display::on_terminal,
                        StopSignals stops = StopSignals::caught);
  ~PosixMachine();
  PosixMachine(const PosixMachine&) = delete;
  PosixMachine& operator=(const PosixMachine&) = delete;

  host::Machine machine() {
    return host::Machine{video_, console_, files_, process_, clock_, host_files_};
  }
  // The signal of the host's first stop request; 0 when none came.
  int stop_signal() const { return process_.stop_signal(); }

 private:
  struct sigaction old_sigpipe_ {};
  PosixVideo video_;
  PosixConsole console_;
  PosixFiles files_;
  PosixProcess process_;
  PosixClock clock_;
  PosixHostFiles host_files_;
};

}  // namespace pellix::posix
