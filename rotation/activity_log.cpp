#include "rotation/activity_log.h"

#include "schedule/date_text.h"
#include "schedule/file_names.h"

namespace pellix {

namespace {
void select_log(RunContext& run) {
  select_output_file(run.writer, run.file_target, kActivityLogNumber);
}

// Each line of the log is handed to the system as soon as it is whole, not when
// the buffer fills or the log is closed: a run killed at any instant (SIGKILL,
// the OOM killer, a watchdog) then leaves the date line and the entry line of
// every record whose commands had ended before the command under way, and a
// command never runs while a line before it waits in the buffer. The bytes are
// the same; a full disk fails here with the write-out's own 61.
void write_out_log(RunContext& run) { run.files.write_out(kActivityLogNumber); }
}  // namespace

void open_activity_log(RunContext& run) {
  if (!log_is_on(run.state.settings)) return;
  run.files.open(kActivityLogName, kActivityLogNumber, -1, FileMode::appending);
  select_log(run);
  run.writer.write(date_text(run.machine.clock), Separator::line_end);
  write_out_log(run);
}

void write_entry_line(RunContext& run) {
  select_log(run);
  run.writer.write("     ", Separator::semicolon);
  run.writer.write(run.state.command_line, Separator::line_end);
  write_out_log(run);
}

void write_closing_line(RunContext& run) {
  if (run.state.change_state != 0 || !log_is_on(run.state.settings)) return;
  select_log(run);
  run.writer.write("     No changes today.", Separator::line_end);
  write_out_log(run);
}

void close_activity_log(RunContext& run) {
  run.files.close_number(kActivityLogNumber);
}

}  // namespace pellix
