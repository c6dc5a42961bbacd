#include "rotation/run_driver.h"

#include <new>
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
  normalise_log_switch(run.state.settings);

  step(run, place::check_report);
  check_error_report(run);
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

namespace {

// The start-up conditions, and memory too short for the start itself, which is
// the condition "Out of memory" too.
ErrorCode start_up_condition(RunContext& context) {
  try {
    return start_up(context);
  } catch (const std::bad_alloc&) {
    return code::out_of_memory_at_start;
  }
}

RunOutcome run_and_end(RunContext& context) {
  if (const ErrorCode condition = start_up_condition(context)) {
    context.trap.current = condition;
    note_failure(context, condition, FailureMet::Taken::by_fatal_report);
    fatal_report(context, condition);
  } else {
    context.trap.installed = true;
    try {
      context.files.set_stop_check([&context] { stop_after_wait(context); });
      run_steps(context);
      context.trap.current = 0;
    } catch (const Failure& failure) {
      take_failure(context, failure.code);
    } catch (const std::bad_alloc&) {
      // No memory for what the step was making: a failure of the run like any other.
      take_failure(context, code::out_of_memory);
    } catch (const StopRequested&) {
      // Nothing failed: the run ends where it was, as a run that did not fail.
      // Steps begin only between statements; whatever was under way is dropped.
      leave_statements(context);
      context.trap.current = 0;
      context.trap.stopped = true;
      context.trap.stop_place = context.trap.place;
    }
  }
  end_program(context);
  context.trap.ended = true;
  return finish_run(context);
}

// Not even the handling of a failure had memory (its words, the report, the
// end): the files are closed as far as they can be, so that what was written
// reaches them, and the exit status tells what the run met. The machine's own
// end gives the terminal back.
RunOutcome out_of_memory_at_the_end(RunContext& context) {
  for (;;) {
    try {
      context.files.close_all();
      break;
    } catch (const Failure&) {
      // Each failed close has released its file: the others are closed still.
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  RunOutcome outcome;
  if (!context.trap.met.empty()) {
    outcome.exit_status = exit_status(context.trap);
  } else {
    outcome.exit_status = context.trap.installed ? code::out_of_memory : 255;
  }
  return outcome;
}

}  // namespace

RunOutcome run(RunContext& context) {
  try {
    return run_and_end(context);
  } catch (const std::bad_alloc&) {
    return out_of_memory_at_the_end(context);
  }
}

RunOutcome run(host::Machine& machine) {
  RunContext context(machine);
  return run(context);
}

}  // namespace pellix
