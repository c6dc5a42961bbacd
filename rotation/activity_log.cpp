#include "rotation/activity_log.h"

#include "schedule/date_text.h"
#include "schedule/file_names.h"

namespace pellix {

namespace {
void select_log(RunContext& run) {
  select_output_file(run.writer, run.file_target, kActivityLogNumber);
}
}  // namespace

void open_activity_log(RunContext& run) {
  if (!log_is_on(run.state.settings)) return;
  run.files.open(kActivityLogName, kActivityLogNumber, -1, FileMode::appending);
  select_log(run);
  run.writer.write(date_text(run.machine.clock), Separator::line_end);
}

void write_entry_line(RunContext& run) {
  select_log(run);
  run.writer.write("     ", Separator::semicolon);
  run.writer.write(run.state.command_line, Separator::line_end);
}

void write_closing_line(RunContext& run) {
  if (run.state.change_state != 0 || !log_is_on(run.state.settings)) return;
  select_log(run);
  run.writer.write("     No changes today.", Separator::line_end);
}

void close_activity_log(RunContext& run) {
  run.files.close_number(kActivityLogNumber);
}

}  // namespace pellix
