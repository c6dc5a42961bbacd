#include "rotation/run_step.h"

#include "rotation/place_phrase.h"

namespace pellix {

namespace {

using host::Key;

void switch_printer_echo(RunContext& run) {
  run.screen.set_printer_echo(!run.screen.printer_echo());
}

// Holds the run until an ordinary key; shift, lock and insert keys do not end it,
// a stop request does, in the error trap's steps too, which then go on: a stop
// that has come is no reason to wait again.
void pause(RunContext& run) {
  run.machine.video.flush();
  while (!run.machine.process.stop_requested()) {
    const Key key = run.machine.console.read_key(true);
    if (key == Key::ordinary) return;
    if (key == Key::none) break;  // no key can come, or a stop request ended the wait
    if (key == Key::printer_echo) switch_printer_echo(run);
  }
  stop_after_wait(run);
}

}  // namespace

bool stop_wanted(RunContext& run) {
  return !run.trap.in_trap && run.machine.process.stop_requested();
}

void look_at_keys(RunContext& run) {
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

void stop_if_requested(RunContext& run) {
  // A command that has run is logged before the run stops, so that the log
  // accounts for every change made: the stop waits at most for the record's
  // entry line, for no further command starts (see the rotation pass).
  if (!entry_owed(run) && stop_wanted(run)) throw StopRequested{};
}

void stop_after_wait(RunContext& run) {
  stop_if_requested(run);
  if (run.trap.wait_stopped || !run.machine.process.stop_requested()) return;
  run.trap.wait_stopped = true;
  run.trap.failures_before_wait = run.trap.met.size();
  run.trap.wait_stopped_doing = place_phrase(run);
}

}  // namespace pellix
