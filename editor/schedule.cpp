/*
 * Maps the flat field lists of the two files onto a RunState by position alone. record_state
 * overlays one record on its own copy of the settings, so no record's values carry over into the
 * next. A record number must lie between 1 and whole_records, since nothing here checks it.
 */
#include "editor/schedule.h"

namespace pellix::editor {

bool settings_complete(const FileReading& settings) {
  return settings.opened && settings.failure == 0 && settings.fields.size() == kSettingsItems;
}

RunState settings_state(const FileReading& settings) {
  RunState state;
  std::string* items[kSettingsItems] = {&state.destination_directory, &state.source_directory,
                                        &state.log_switch};
  // Stops at the shorter list: a file with one field sets only destination_directory.
  for (size_t i = 0; i < kSettingsItems && i < settings.fields.size(); ++i) {
    *items[i] = settings.fields[i].value;
  }
  return state;
}

size_t whole_records(const FileReading& schedule) {
  // The division drops an unfinished last record: 10 fields make 2 records.
  return schedule.fields.size() / kRecordFields;
}

const FieldAt& record_field(const FileReading& schedule, size_t record, size_t field) {
  // Record 2, field 3 is index (2 - 1) * 4 + 3 = 7.
  return schedule.fields[(record - 1) * kRecordFields + field];
}

RunState record_state(const FileReading& schedule, size_t record, RunState settings) {
  settings.copy_date = record_field(schedule, record, 0).value;
  settings.delete_date = record_field(schedule, record, 1).value;
  settings.source_name = record_field(schedule, record, 2).value;
  settings.destination_name = record_field(schedule, record, 3).value;
  return settings;
}

}  // namespace pellix::editor
