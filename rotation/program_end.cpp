#include "rotation/program_end.h"

#include <new>

#include "rotation/fatal_report.h"
#include "rotation/run_outcome.h"
#include "rotation/run_step.h"
#include "textio/failure.h"

namespace pellix {

namespace {

// After a fatal report, on the console: a line end, the prompt, the type-ahead
// discarded, one key waited for without echo, a line end.
void closing_prompt(RunContext& run) {
  host::Console& console = run.machine.console;
  run.screen.report_line_end();
  run.screen.report_text("Hit any key to return to system");
  run.machine.video.flush();
  console.discard_typeahead();
  // A stop request that has come already ends the wait before it begins.
  run.trap.place = place::closing_prompt;
  if (!run.machine.process.stop_requested()) console.read_key(true);
  stop_after_wait(run);
  run.screen.report_line_end();
}

bool prompt_wanted(RunContext& run) {
  const ErrorCode code = run.trap.current;
  return code != 0 && !is_start_up_condition(code) && run.machine.console.stdin_is_console() &&
         run.machine.console.stdout_is_console();
}

// A failure while the files are closed: the fatal report shows it.
void met_at_end(RunContext& run, ErrorCode code) {
  run.trap.current = code;
  run.writer.abandon_statement();
  note_failure(run, code, FailureMet::Taken::by_fatal_report);
  fatal_report(run, code);
}

}  // namespace

void end_program(RunContext& run) {
  run.trap.in_trap = true;
  // A failure while closing ends in the fatal report, and the end goes on with
  // the files left: each failed close has released its file.
  for (;;) {
    try {
      run.trap.place = place::close_files;
      run.files.close_all();
      break;
    } catch (const Failure& failure) {
      met_at_end(run, failure.code);
    } catch (const std::bad_alloc&) {
      // A close that had no memory may not have released its file: the rest
      // are left to the machine, which closes every handle at its end.
      met_at_end(run, code::out_of_memory);
      break;
    }
  }
  if (prompt_wanted(run)) closing_prompt(run);
  run.screen.finish();
  run.hooks.give_back();
  run.machine.console.flush_stdout();
}

}  // namespace pellix
