#pragma once
// The run-wide state: the settings, the current schedule record, the command line
// and the change state, owned by the run driver for the whole run.
#include <array>
#include <string>
#include <string_view>

#include "schedule/record.h"
#include "schedule/settings.h"

namespace pellix {

struct RunState {
  int settings_file_number = 0;
  Settings settings;
  // The current record's fields in the record's order (copy date, delete date,
  // source name, destination name), as the pass compares, echoes and builds
  // command lines from them: views of the schedule file's buffer for a plain
  // record (they hold until the file is read again, before the next record), of
  // `record`, where the fields read one by one are kept, for any other.
  std::array<std::string_view, kRecordFields> fields;
  RecordView fields_as_record() const { return {fields[0], fields[1], fields[2], fields[3]}; }
  Record record;
  std::string command_line;
  int change_state = 0;  // 0 nothing run, 1 run and not logged, 2 logged
  // For what the run says when it ends early: the schedule record under way or
  // last handled (0 before the first), and the record whose command the command
  // line is (0 before the first command).
  int record_number = 0;
  int command_record = 0;
};

}  // namespace pellix
