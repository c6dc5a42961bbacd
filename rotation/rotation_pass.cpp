#include "rotation/rotation_pass.h"

#include "rotation/activity_log.h"
#include "rotation/run_step.h"
#include "schedule/command_lines.h"
#include "schedule/date_text.h"
#include "schedule/file_names.h"

namespace pellix {

namespace {

void read_record(RunContext& run, int number) {
  Record& r = run.state.record;
  run.reader.begin_reading(number);
  run.reader.read_text_field(r.copy_date);
  run.reader.read_text_field(r.delete_date);
  run.reader.read_text_field(r.source_name);
  run.reader.read_text_field(r.destination_name);
  run.reader.end_read_statement();
}

void echo_record(RunContext& run) {
  const Record& r = run.state.record;
  run.writer.write(r.copy_date, Separator::comma);
  run.writer.write(r.delete_date, Separator::comma);
  run.writer.write(r.source_name, Separator::comma);
  run.writer.write(r.destination_name, Separator::line_end);
}

void run_command(RunContext& run, std::string command_line) {
  run.state.command_line = std::move(command_line);
  run.state.command_record = run.state.record_number;
  run.commands.run(run.state.command_line);
  run.state.change_state = 1;
}

}  // namespace

void rotation_pass(RunContext& run) {
  const int number = run.state.settings_file_number;
  step(run, place::open_schedule);
  run.files.open(kScheduleFileName, number, -1, FileMode::reading);
  for (;;) {
    step(run, place::end_of_schedule);
    if (run.files.end_of_file(number) != 0) return;
    ++run.state.record_number;
    step(run, place::read_record);
    read_record(run, number);
    step(run, place::echo_record);
    echo_record(run);
    step(run, place::copy_command);
    if (run.is_date_text(run.machine.clock, run.state.record.copy_date)) {
      run_command(run, copy_command_line(run.state.settings, run.state.record));
    }
    step(run, place::delete_command);
    if (run.is_date_text(run.machine.clock, run.state.record.delete_date)) {
      run_command(run, delete_command_line(run.state.settings, run.state.record));
    }
    step(run, place::entry_line);
    if (entry_owed(run)) {
      write_entry_line(run);
      run.state.change_state = 2;
    }
  }
}

void close_schedule_file(RunContext& run) {
  run.files.close_number(run.state.settings_file_number);
}

}  // namespace pellix
