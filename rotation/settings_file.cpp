/*
 * Reads the three settings, each with a read statement of its own, on the file number the run
 * driver took beforehand.
 */
#include "rotation/settings_file.h"

#include "schedule/file_names.h"

namespace pellix {

namespace {
// One read statement of one field.
void read_one(RunContext& run, int number, std::string& setting) {
  run.reader.begin_reading(number);
  run.reader.read_text_field(setting);
  run.reader.end_read_statement();
}
}  // namespace

void read_settings(RunContext& run) {
  const int number = run.state.settings_file_number;
  run.files.open(kSettingsFileName, number, -1, FileMode::reading);
  Settings& settings = run.state.settings;
  // The order of these calls is the file's layout; exchanging the first two would reverse the
  // direction of the copies.
  read_one(run, number, settings.destination_directory);
  read_one(run, number, settings.source_directory);
  read_one(run, number, settings.log_switch);
  run.files.close_number(number);
}

}  // namespace pellix
