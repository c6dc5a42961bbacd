#include "rotation/rotation_pass.h"

#include "rotation/activity_log.h"
#include "rotation/date_text.h"
#include "rotation/run_step.h"
#include "rotation/settings_file.h"

namespace pellix {

namespace {

void read_record(RunContext& run, int number) {
  RunState& s = run.state;
  run.reader.begin_reading(number);
  run.reader.read_text_field(s.copy_date);
  run.reader.read_text_field(s.delete_date);
  run.reader.read_text_field(s.source_name);
  run.reader.read_text_field(s.destination_name);
  run.reader.end_read_statement();
}

void echo_record(RunContext& run) {
  const RunState& s = run.state;
  run.writer.write(s.copy_date, Separator::comma);
  run.writer.write(s.delete_date, Separator::comma);
  run.writer.write(s.source_name, Separator::comma);
  run.writer.write(s.destination_name, Separator::line_end);
}

void run_command(RunContext& run, std::string command_line) {
  run.state.command_line = std::move(command_line);
  run.commands.run(run.state.command_line);
  run.state.change_state = 1;
}

}  // namespace

std::string copy_command_line(const RunState& s) {
  return "copy " + s.source_directory + "\\" + s.source_name + " " + s.destination_directory +
         "\\" + s.destination_name;
}

std::string delete_command_line(const RunState& s) {
  return "del " + s.destination_directory + "\\" + s.destination_name;
}

void rotation_pass(RunContext& run) {
  const int number = run.state.settings_file_number;
  step(run, place::open_schedule);
  run.files.open(kScheduleFileName, number, -1, FileMode::reading);
  for (;;) {
    step(run, place::end_of_schedule);
    if (run.files.end_of_file(number) != 0) return;
    step(run, place::read_record);
    read_record(run, number);
    step(run, place::echo_record);
    echo_record(run);
    step(run, place::copy_command);
    if (is_date_text(run.machine.clock, run.state.copy_date)) {
      run_command(run, copy_command_line(run.state));
    }
    step(run, place::delete_command);
    if (is_date_text(run.machine.clock, run.state.delete_date)) {
      run_command(run, delete_command_line(run.state));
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
