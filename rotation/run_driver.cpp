/*
 * Carries one run from the start-up check to its outcome. start_up decides whether run_steps is
 * entered at all; a failure or a stop request leaves run_steps as an exception, and both paths
 * come back to the same end_program and finish_run. What happened travels in the context's trap
 * state, which finish_run turns into the exit status and the lines on standard error.
 */
#include "rotation/run_driver.h"

#include <string>

#include "rotation/activity_log.h"
#include "rotation/error_trap.h"
#include "rotation/fatal_report.h"
#include "rotation/program_end.h"
#include "rotation/rotation_pass.h"
#include "rotation/run_outcome.h"
#include "rotation/run_step.h"
#include "rotation/start_up.h"
#include "rotation/run_context.h"
#include "rotation/settings_file.h"
#include "textio/failure.h"

namespace pellix {

namespace {

// Three spaces, the title, and spaces up to the 80th character.
std::string title_line() {
  std::string line = "   Orvelle";
  line.resize(80, ' ');
  return line;
}

}  // namespace

void run_steps(RunContext& run) {
  TextScreen& screen = run.screen;
  LineWriter& out = run.writer;

  // step notes the place before the work it stands for and may throw StopRequested, so it comes
  // ahead of the work it names.
  step(run, place::clear_screen);
  screen.clear();
  step(run, place::title_line);
  screen.place_cursor(1, 1);
  screen.set_colours(0, 7);
  out.write(title_line(), Separator::line_end);
  step(run, place::scrolling_window);
  screen.set_window(2, 22);

  step(run, place::settings_number);
  run.state.settings_file_number = run.files.lowest_free_number();
  step(run, place::read_settings);
  read_settings(run);

  step(run, place::working);
  screen.place_cursor(3, 1);
  out.write("working", Separator::line_end);
  out.write("", Separator::line_end);
  step(run, place::log_switch);
  // Must come before the log is opened: log_is_on compares with "ON" exactly, so "on" in the
  // settings file counts only once upper-cased.
  normalise_log_switch(run.state.settings);

  step(run, place::open_log);
  open_activity_log(run);
  rotation_pass(run);
  step(run, place::closing_line);
  write_closing_line(run);
  step(run, place::close_schedule);
  close_schedule_file(run);
  step(run, place::close_log);
  close_activity_log(run);

  step(run, place::restore_colours);
  screen.set_colours(7, 0);
}

RunOutcome run(RunContext& context) {
  if (const ErrorCode condition = start_up(context)) {
    context.trap.current = condition;
    note_failure(context, condition, FailureMet::Taken::by_fatal_report);
    fatal_report(context, condition);
  } else {
    context.trap.installed = true;
    // The callback holds the context by reference; it is kept in a member of that same context.
    context.files.set_stop_check([&context] { stop_if_requested(context); });
    try {
      run_steps(context);
      context.trap.current = 0;
    } catch (const Failure& failure) {
      take_failure(context, failure.code);
    } catch (const StopRequested&) {
      // Nothing failed: the run ends where it was, as a run that did not fail.
      // Steps begin only between statements; whatever was under way is dropped.
      leave_statements(context);
      context.trap.current = 0;
      context.trap.stopped = true;
      // Copied now because a later step overwrites place, while stop_line still chooses its
      // wording by where the stop came.
      context.trap.stop_place = context.trap.place;
    }
  }
  end_program(context);
  context.trap.ended = true;
  // Comes after end_program so that a failure noted there still reaches the exit status.
  return finish_run(context);
}

RunOutcome run(host::Machine& machine) {
  RunContext context(machine);
  return run(context);
}

}  // namespace pellix
