/*
 * Gives the flat field list of a reading its meaning by position alone: the settings by index, the
 * records by steps of kRecordFields.
 */
#include "editor/files/settings_and_records.h"

namespace pellix::editor {

bool settings_complete(const FileReading& settings) {
  return settings.opened && settings.failure == 0 && settings.fields.size() == kSettingsItems;
}

Settings settings_of(const FileReading& settings) {
  Settings values;
  // The order here is the order in the file and has to match kSettingNames, where the destination
  // is called the live directory.
  std::string* items[kSettingsItems] = {&values.destination_directory, &values.source_directory,
                                        &values.log_switch};
  // A short file leaves the later settings at their defaults.
  for (size_t i = 0; i < kSettingsItems && i < settings.fields.size(); ++i) {
    *items[i] = settings.fields[i].value;
  }
  return values;
}

size_t whole_records(const FileReading& schedule) {
  // Integer division drops an unfinished record at the end: 10 fields make 2 records.
  return schedule.fields.size() / kRecordFields;
}

std::vector<RecordIn> records_in(const FileReading& schedule) {
  std::vector<RecordIn> records;
  records.reserve(whole_records(schedule));
  const std::vector<FieldAt>& fields = schedule.fields;
  // Adding on the left avoids size() - kRecordFields, which would wrap around for fewer than four
  // fields.
  for (size_t first = 0; first + kRecordFields <= fields.size(); first += kRecordFields) {
    // A RecordIn holds references into schedule.fields, so the reading must outlive the records
    // and its fields must not change meanwhile.
    records.push_back({fields[first], fields[first + 1], fields[first + 2], fields[first + 3]});
  }
  return records;
}

Record values_of(const RecordIn& record) {
  return {record.copy_date.value, record.delete_date.value, record.source_name.value,
          record.destination_name.value};
}

std::vector<Record> record_values(const FileReading& schedule) {
  std::vector<Record> records;
  records.reserve(whole_records(schedule));
  for (const RecordIn& record : records_in(schedule)) records.push_back(values_of(record));
  return records;
}

}  // namespace pellix::editor
