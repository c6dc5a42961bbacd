#pragma once
// The settings file and the schedule file as a run reads them: the settings are
// its first three fields, and every four fields of the schedule make one record.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/file_reading.h"
#include "rotation/run_state.h"

namespace pellix::editor {

inline constexpr size_t kSettingsItems = 3;
inline constexpr size_t kRecordFields = 4;

// What the settings items are called, in their order in the file.
inline constexpr const char* kSettingNames[kSettingsItems] = {"live directory", "source directory",
                                                              "log switch"};
// What the fields of a record are called, in their order.
inline constexpr const char* kFieldNames[kRecordFields] = {"copy date", "delete date",
                                                           "source name", "destination name"};

// Whether a run gets all three settings: the file opens and holds them.
bool settings_complete(const FileReading& settings);
// The settings a run reads into its state, as far as the file gives them.
RunState settings_state(const FileReading& settings);

// The number of whole records: the records a run acts on, in order.
size_t whole_records(const FileReading& schedule);
// Field `field` (0 to 3) of record `record` (from 1).
const FieldAt& record_field(const FileReading& schedule, size_t record, size_t field);
// The run's state for record `record`: `settings` with that record's four fields.
RunState record_state(const FileReading& schedule, size_t record, RunState settings);

}  // namespace pellix::editor
