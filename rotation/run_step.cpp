#include "rotation/run_step.h"

namespace pellix {

namespace {

using host::Key;

void switch_printer_echo(RunContext& run) {
  run.screen.set_printer_echo(!run.screen.printer_echo());
}

// Holds the run until an ordinary key; shift, lock and insert keys do not end it.
void pause(RunContext& run) {
  run.machine.video.flush();
  for (;;) {
    const Key key = run.machine.console.read_key(true);
    if (key == Key::none || key == Key::ordinary) return;
    if (key == Key::printer_echo) switch_printer_echo(run);
  }
}

}  // namespace

void step(RunContext& run, uint16_t where) {
  run.trap.place = where;
  for (Key key; (key = run.machine.console.read_key(false)) != Key::none;) {
    switch (key) {
      case Key::pause:
        pause(run);
        break;
      case Key::printer_echo:
        switch_printer_echo(run);
        break;
      default:  // the break key has no effect on the run's own steps
        break;
    }
  }
}

}  // namespace pellix
