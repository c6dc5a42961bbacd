/*
 * Turns an error code that has ended the run's steps into either the error report file or the
 * fatal report. take_failure records the code in `run.trap`, drops the statements under way and
 * chooses between the two. Whatever the trap's own steps throw as a Failure or for lack of memory
 * is caught there and goes to the fatal report. check_error_report stands apart: it raises a
 * failure itself, before any report is needed.
 */
#include "rotation/error_trap.h"

#include <array>
#include <new>

#include "rotation/fatal_report.h"
#include "rotation/run_outcome.h"
#include "rotation/run_step.h"
#include "schedule/date_text.h"
#include "schedule/file_names.h"
#include "textio/full_path.h"

namespace pellix {

namespace {

constexpr std::array<const char*, 3> kHintLines{
    "Please run the Editor Program -- ", "I'm having trouble finding a file.",
    "Refer the troubleshooting section in the docs!"};

void error_trap_steps(RunContext& run) {
  const ErrorCode code = run.trap.current;
  LineWriter& out = run.writer;
  step(run, place::open_report);
  run.files.open(kErrorReportName, kErrorReportNumber, -1, FileMode::writing);
  step(run, place::report_line);
  select_output_file(out, run.file_target, kErrorReportNumber);
  out.write(date_text(run.machine.clock), Separator::comma);
  out.write(static_cast<int16_t>(code), Separator::line_end);
  if (code == code::file_not_found) {
    step(run, place::report_second_line);
    select_output_file(out, run.file_target, kErrorReportNumber);
    out.write("File Not Found.", Separator::line_end);
  }
  step(run, place::close_report);
  run.files.close_number(kErrorReportNumber);
  if (code == code::file_not_found) {
    step(run, place::hint_lines);
    // Shown after the file is closed, so trouble here cannot cost the report its lines.
    for (const char* line : kHintLines) out.write(line, Separator::line_end);
  }
}

// A failure of the trap's own steps: the fatal report shows it.
void met_in_trap(RunContext& run, ErrorCode code) {
  // The new code replaces the one the trap was working on, and the trap's own half-written
  // statement is dropped before the fatal report is made.
  run.trap.current = code;
  leave_statements(run);
  note_failure(run, code, FailureMet::Taken::in_trap);
  fatal_report(run, code);
}

}  // namespace

void check_error_report(RunContext& run) {
  const auto refusal = write_refusal_of(kErrorReportName, run.machine.files);
  // Other errors, and critical ones, pass without a raise.
  if (!refusal.ok() && !refusal.critical && refusal.error == host::dos_error::access_denied) {
    raise(code::path_file_access_error);
  }
}

void leave_statements(RunContext& run) {
  run.writer.abandon_statement();
  run.reader.abandon();
}

void take_failure(RunContext& run, ErrorCode code) {
  using Taken = FailureMet::Taken;
  run.trap.current = code;
  leave_statements(run);
  // A code such as 0 or 256 falls outside the range and goes straight to the fatal report.
  const bool ordinary = code >= 1 && code <= 255;
  if (!run.trap.installed || run.trap.in_trap || !ordinary) {
    note_failure(run, code, Taken::by_fatal_report);
    fatal_report(run, code);
    return;
  }
  note_failure(run, code, Taken::by_trap);
  // Set before the first step, so a failure handed in from now on takes the fatal branch above
  // instead of starting the trap again.
  run.trap.in_trap = true;
  try {
    error_trap_steps(run);
    // Reached only when every step went through, hint lines included.
    run.trap.current = 0;
    run.trap.report_written = true;
  } catch (const Failure& failure) {
    met_in_trap(run, failure.code);
  } catch (const std::bad_alloc&) {
    met_in_trap(run, code::out_of_memory);
  }
}

}  // namespace pellix
