#include "rotation/rotation_pass.h"

#include <array>
#include <string_view>

#include "rotation/activity_log.h"
#include "rotation/run_step.h"
#include "schedule/command_lines.h"
#include "schedule/date_text.h"
#include "schedule/file_names.h"
#include "textio/failure.h"

namespace pellix {

namespace {

// The record's four fields; true for a plain record, taken as a whole from the
// buffer, false for one read field by field (every record, on the general paths).
bool read_record(RunContext& run, int number) {
  RunState& state = run.state;
  if (run.reader.read_plain_line(number, state.fields)) return true;
  Record& r = state.record;
  run.reader.begin_reading(number);
  run.reader.read_text_field(r.copy_date);
  run.reader.read_text_field(r.delete_date);
  run.reader.read_text_field(r.source_name);
  run.reader.read_text_field(r.destination_name);
  run.reader.end_read_statement();
  state.fields = {r.copy_date, r.delete_date, r.source_name, r.destination_name};
  return false;
}

void echo_record(RunContext& run, bool plain) {
  const std::array<std::string_view, kRecordFields>& fields = run.state.fields;
  if (plain) {
    run.writer.write_plain_line(fields);
    return;
  }
  run.writer.write(fields[0], Separator::comma);
  run.writer.write(fields[1], Separator::comma);
  run.writer.write(fields[2], Separator::comma);
  run.writer.write(fields[3], Separator::line_end);
}

// The record's entry line, when a command of it has run and the log is on.
void log_the_record(RunContext& run) {
  if (!entry_owed(run)) return;
  write_entry_line(run);
  run.state.change_state = 2;
}

// No command starts once the host has asked to stop. A record whose copy has run
// is logged with that copy, and the run ends before its delete: the log then
// holds every command that ran, and nothing runs that nobody waits for.
// `outside`: a name of the line climbs out of its directory. A record names files
// inside its two directories only, so such a line is refused as one with < > | is,
// once it stands as the command line that the failure names.
void run_command(RunContext& run, std::string command_line, bool outside) {
  if (stop_wanted(run)) {
    const uint16_t at = run.trap.place;
    run.trap.place = place::entry_line;
    log_the_record(run);
    run.trap.place = at;
    throw StopRequested{};
  }
  run.state.command_line = std::move(command_line);
  run.state.command_record = run.state.record_number;
  if (outside) raise(code::illegal_function_call);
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
    const bool plain = read_record(run, number);
    step(run, place::echo_record);
    echo_record(run, plain);
    step(run, place::copy_command);
    const RecordView record = run.state.fields_as_record();
    if (run.is_date_text(run.machine.clock, record.copy_date)) {
      run_command(run, copy_command_line(run.state.settings, record),
                  climbs_out(record.source_name) || climbs_out(record.destination_name));
    }
    step(run, place::delete_command);
    if (run.is_date_text(run.machine.clock, record.delete_date)) {
      run_command(run, delete_command_line(run.state.settings, record),
                  climbs_out(record.destination_name));
    }
    step(run, place::entry_line);
    log_the_record(run);
  }
}

void close_schedule_file(RunContext& run) {
  run.files.close_number(run.state.settings_file_number);
}

}  // namespace pellix
