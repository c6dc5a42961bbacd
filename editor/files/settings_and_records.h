#pragma once
// The settings file and the schedule file as a run reads them: the settings are
// its first three fields, and every four fields of the schedule make one record.
#include <cstddef>
#include <vector>

#include "editor/files/file_reading.h"
#include "schedule/record.h"
#include "schedule/settings.h"

namespace pellix::editor {

inline constexpr size_t kSettingsItems = 3;

// What the settings items are called, in their order in the file.
inline constexpr const char* kSettingNames[kSettingsItems] = {"live directory", "source directory",
                                                              "log switch"};
// What the fields of a record are called.
namespace field_name {
inline constexpr const char* copy_date = "copy date";
inline constexpr const char* delete_date = "delete date";
inline constexpr const char* source_name = "source name";
inline constexpr const char* destination_name = "destination name";
}  // namespace field_name

// Whether a run gets all three settings: the file opens and holds them.
bool settings_complete(const FileReading& settings);
// The settings a run reads, as far as the file gives them.
Settings settings_of(const FileReading& settings);

// The number of whole records: the records a run acts on, in order.
size_t whole_records(const FileReading& schedule);
// A whole record as the reading's own four fields, with where each stands.
using RecordIn = RecordOf<const FieldAt&>;
// The whole records, in order; record n (from 1) is at n - 1.
std::vector<RecordIn> records_in(const FileReading& schedule);
// The record's four values, as a run reads them.
Record values_of(const RecordIn& record);
// The values of every whole record, in order.
std::vector<Record> record_values(const FileReading& schedule);

}  // namespace pellix::editor
